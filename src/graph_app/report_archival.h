#pragma once
// Reports are records kept for years: they are written as PDF/A-1b, whose fonts
// are embedded and whose look does not depend on the reader, and their XMP
// metadata names what they report (the logger, the range and the SHA-256 of
// what the figures come from), so that a filed PDF can be matched with its
// source without opening it.
//
// The metadata uses the predefined Dublin Core properties only (a PDF/A-1
// reader needs an extension schema for anything else): dc:title, dc:subject
// (the logger's serial number, name and model), dc:coverage (the range),
// dc:source (the SHA-256 and the file) and dc:description (all of it in one
// sentence).

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QPainter;
class QPdfWriter;

struct ReportRecordMetadata {
    QString Title;
    QString Creator;          // the program: "VantrelGraph"
    std::string LoggerName;   // UTF-8; may be empty
    std::string Model;
    std::string SerialNumber; // may be empty
    std::string Range;        // "2026-06-15 14:30:00 to 2026-06-16 14:30:00"
    std::string Sha256;       // of what the report's figures come from
    std::string Source;       // what that is: "download file Fridge_000000042.txt"
};

// The XMP packet of a PDF/A-1b document made at created (local time with its
// offset, as the writer puts it in the document information).
QByteArray ReportXmpMetadata(const ReportRecordMetadata& metadata, const QDateTime& created);

// The document information's creation date of a PDF the writer made.
std::optional<QDateTime> PdfCreationDate(const QByteArray& pdf);

// A PDF/A-1b document with the metadata (title and creator too): setUp sets
// the writer's pages up (and may measure on it); paint draws on the painter.
// Returns its bytes, or nothing with the reason in error. The XMP dates must
// equal the document information's, which the writer takes from the clock as
// painting begins: a document whose second ticked over in between is drawn
// again.
std::optional<QByteArray> DrawArchivalPdf(const ReportRecordMetadata& metadata,
                                          const std::function<void(QPdfWriter&)>& setUp,
                                          const std::function<void(QPdfWriter&, QPainter&)>& paint,
                                          std::string& error);
