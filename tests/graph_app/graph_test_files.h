#pragma once
// Download files for the graph program's tests, written into a test's folder.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

inline QString WriteTestFile(const QTemporaryDir& folder, const QString& name, const std::string& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}
