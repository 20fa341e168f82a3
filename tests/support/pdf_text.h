#pragma once
// The words of a PDF as poppler's pdftotext reads them, in one line: what a
// report or an exported chart says, however its lines wrap on the page.

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

inline QString PdfWords(const QString& pdf)
{
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}
