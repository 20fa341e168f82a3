/*
 * Builds PDF/A-1b reports whose XMP packet repeats the report's Dublin Core facts, with XMP dates
 * that agree with the creation date the PDF writer stamps on its own. DrawArchivalPdf writes into
 * an in-memory buffer: it runs the caller's setUp, sets the title, creator and the packet from
 * ReportXmpMetadata, then hands a painter to paint. PdfCreationDate then reads the stamped date
 * back out of the bytes, and the document is drawn again when that date differs from the time put
 * in the packet. Xml, LangAlt and Description are the text helpers the packet is built from.
 */
#include "graph_app/report_archival.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTimeZone>

#include <vector>

namespace {

// The size is passed in, so an embedded NUL byte is kept as U+0000, and Xml later replaces it.
QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Element and attribute text of the XMP packet: markup and the characters XML
// 1.0 does not allow (a name read from a file may hold control bytes) are escaped
// or replaced, so no text can break the packet.
QString Xml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Each UTF-16 unit is handled on its own; surrogate halves are at least 0xD800, so characters
    // outside the BMP pass through unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Example: "A&B <x>" becomes "A&amp;B &lt;x&gt;".
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        // Both quote kinds are escaped because the same text also goes into double-quoted
        // attribute values such as CreatorTool.
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                out += QChar(0xFFFD);
            else
                out += c;
        }
    }
    return out;
}

QString LangAlt(const QString& text)
{
    // A single x-default entry, the language-alternative form that dc:title and dc:description
    // take; the text is escaped here, so callers pass it raw.
    return QStringLiteral("<rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>").arg(Xml(text));
}

QString Description(const ReportRecordMetadata& m)
{
    // Example: name "Cold room", model "M1" and serial "42" give "Cold room (M1), serial number
    // 42". With no name the model leads, and an empty serial drops the tail.
    QString logger = Text(m.Model);
    if (!m.LoggerName.empty())
        logger = Text(m.LoggerName) + QStringLiteral(" (") + logger + QStringLiteral(")");
    if (!m.SerialNumber.empty())
        logger += QStringLiteral(", serial number ") + Text(m.SerialNumber);
    return QStringLiteral("Report of %1; range %2; SHA-256 %3 of the %4")
        .arg(logger, Text(m.Range), Text(m.Sha256), Text(m.Source));
}

} // namespace

QByteArray ReportXmpMetadata(const ReportRecordMetadata& m, const QDateTime& created)
{
    // Qt's own packet for PDF/A-1b, with the title, creator and producer the
    // document information carries, and the Dublin Core facts of the report.
    const QString date = created.toString(Qt::ISODate);
    // Subjects are listed as serial number, then name, then model; empty ones are left out, and
    // when all three are empty no dc:subject element is written.
    QString subjects;
    for (const std::string& s : {m.SerialNumber, m.LoggerName, m.Model})
        if (!s.empty())
            subjects += QStringLiteral("<rdf:li>%1</rdf:li>").arg(Xml(Text(s)));
    QString xmp;
    xmp += QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
    xmp += QStringLiteral("<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n");
    xmp += QStringLiteral("<dc:title>%1</dc:title>\n").arg(LangAlt(m.Title));
    xmp += QStringLiteral("<dc:description>%1</dc:description>\n").arg(LangAlt(Description(m)));
    if (!subjects.isEmpty())
        xmp += QStringLiteral("<dc:subject><rdf:Bag>%1</rdf:Bag></dc:subject>\n").arg(subjects);
    xmp += QStringLiteral("<dc:coverage>%1</dc:coverage>\n").arg(Xml(Text(m.Range)));
    xmp += QStringLiteral("<dc:source>SHA-256 %1 of the %2</dc:source>\n").arg(Xml(Text(m.Sha256)), Xml(Text(m.Source)));
    xmp += QStringLiteral("</rdf:Description>\n");
    // CreateDate and ModifyDate take the same whole-second ISO 8601 text, and DrawArchivalPdf
    // checks that text against the document information's creation date.
    xmp += QStringLiteral("<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" "
                          "xmp:CreatorTool=\"%1\" xmp:CreateDate=\"%2\" xmp:ModifyDate=\"%2\"/>\n")
               .arg(Xml(m.Creator), date);
    // Producer names the Qt library the program runs with, as qVersion reports it at run time.
    xmp += QStringLiteral("<rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" "
                          "pdf:Producer=\"%1\"/>\n")
               .arg(Xml(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    // Declares PDF/A-1 conformance level B, which matches the writer's PdfVersion_A1b.
    xmp += QStringLiteral("<rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" rdf:about=\"\" "
                          "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n");
    xmp += QStringLiteral("</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
    return xmp.toUtf8();
}

std::optional<QDateTime> PdfCreationDate(const QByteArray& pdf)
{
    // Capture 1 holds the fourteen digits yyyyMMddHHmmss, capture 2 the zone as a whole, capture 3
    // its sign, and captures 4 and 5 the offset's hours and minutes.
    static const QRegularExpression kDate(
        QStringLiteral(R"(/CreationDate \(D:(\d{14})(Z|([+-])(\d\d)'(\d\d)')?)"));
    // The document information comes first; a look at the head is enough.
    const QRegularExpressionMatch match = kDate.match(QString::fromLatin1(pdf.left(4096)));
    if (!match.hasMatch())
        return std::nullopt;
    // Latin-1 maps every byte to one character, so binary parts of the head cannot make the
    // conversion fail.
    QDateTime t = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid())
        return std::nullopt;
    int offset = 0;
    if (!match.captured(3).isEmpty()) {
        // Example: +02'00' gives 2*3600 + 0 = 7200 seconds, and -05'30' gives -(18000 + 1800) =
        // -19800.
        offset = match.captured(4).toInt() * 3600 + match.captured(5).toInt() * 60;
        if (match.captured(3) == QStringLiteral("-"))
            offset = -offset;
    }
    if (match.captured(2).isEmpty())
        return t; // no zone given: local time
    // A "Z" leaves the sign empty and the offset at 0, so the time is put at UTC.
    t.setTimeZone(QTimeZone(offset));
    return t;
}

std::optional<QByteArray> DrawArchivalPdf(const ReportRecordMetadata& metadata,
                                          const std::function<void(QPdfWriter&)>& setUp,
                                          const std::function<void(QPdfWriter&, QPainter&)>& paint,
                                          std::string& error)
{
    // The loop makes three tries, each reading the clock afresh; a mismatch arises only when the
    // second changes between reading created and the writer stamping its own date.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray bytes;
        QDateTime created;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
            setUp(writer);
            // Title and creator are set after setUp, so they replace whatever setUp gave the
            // writer.
            writer.setTitle(metadata.Title);
            writer.setCreator(metadata.Creator);
            created = QDateTime::currentDateTime();
            // Cut to whole seconds, so the ISO text carries no milliseconds and matches the PDF
            // date's one-second resolution.
            created.setTime(QTime(created.time().hour(), created.time().minute(), created.time().second()));
            writer.setDocumentXmpMetadata(ReportXmpMetadata(metadata, created));
            QPainter painter(&writer);
            if (!painter.isActive()) {
                error = "The report could not be drawn.";
                // A painter that cannot start is not retried; the function returns at once with
                // the error.
                return std::nullopt;
            }
            paint(writer, painter);
        }
        // The painter, writer and buffer were destroyed at the closing brace, so bytes now holds
        // the finished document.
        const std::optional<QDateTime> stated = PdfCreationDate(bytes);
        // The comparison uses epoch seconds, so the same instant agrees even when the offsets are
        // written differently.
        if (stated && stated->toSecsSinceEpoch() == created.toSecsSinceEpoch())
            return bytes;
    }
    error = "The report's dates could not be made to agree (is the clock being set?).";
    return std::nullopt;
}
