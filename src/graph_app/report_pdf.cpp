/*
 * Lays out and writes the PDF report of a download file or of a logger's history: header facts,
 * chart, statistics, alarm verdicts, excursions, reviews, history sections, the archive's head and
 * a sign-off block. WriteReportPdf builds the ReportContent once. Through DrawArchivalPdf it then
 * runs LayOut twice with the same CReportPages logic: first without a painter to count the pages,
 * then with the painter to draw each page with its heading and "Page i of n". Both passes must
 * reach identical layout decisions, because the drawing pass trusts the count from the measuring
 * pass. The finished bytes go to SaveFileAtomically.
 */
#include "graph_app/report_pdf.h"

#include "desktop/archive_setting.h"
#include "graph_app/report_archival.h"
#include "graph_app/report_reviews.h"

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "download_file/series_data.h"
#include "io/atomic_file.h"
#include "readings_stats/readings_report.h"
#include "readings_stats/readings_stats.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Fine enough for the traces' pixel columns, as the chart's PDF page has it.
// The program the reviews are looked up for, as the archive names it.
constexpr char kArchiveProgram[] = "VantrelGraph 5.01";
// Device units per inch. CReportPages converts millimetres with this constant rather than asking
// the writer, so SetUpWriter must set the same value: 1 mm is 300/25.4, about 11.8 units.
constexpr int kResolution = 300;
// The margin the report keeps on each side, about 177 units at 300 per inch.
constexpr double kMarginMm = 15;
// The canvas the chart is drawn for; its 4:3 ratio also sets the chart's height on the page.
constexpr QSize kChartCanvas(1024, 768);
constexpr char kFontFamily[] = "Arial";

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QFont Font(double points, bool bold = false)
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Lays the report out from top to bottom, page after page. The first run only
// measures (no painter) and so counts the pages; the second draws them, each
// with its heading and "Page i of n".
class CReportPages {
public:
    // On A4 at 300 units per inch the paper is about 2480 by 3508 units, so 15 mm margins leave a
    // text area about 2126 units wide.
    CReportPages(QPdfWriter& writer, QPainter* painter, QString heading, int pageCount)
        : writer_(writer), painter_(painter), heading_(std::move(heading)), pageCount_(pageCount)
    {
        const double mm = kResolution / 25.4;
        const QRectF paper(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        // The writer's margins are zero: the report keeps its own.
        page_ = paper.adjusted(kMarginMm * mm, kMarginMm * mm, -kMarginMm * mm, -kMarginMm * mm);
        // Opens page one, which in the drawing pass also draws that page's heading and footer.
        NewPage();
    }

    // After a full measuring pass, this is the page count given to the drawing pass.
    int Pages() const { return pageNumber_; }
    double Width() const { return page_.width(); }
    double Mm(double mm) const { return mm * kResolution / 25.4; }

    // Starts a new page when fewer than height units are left on this one.
    void Need(double height)
    {
        // No break is taken on a page that is still empty, so a block taller than the whole page
        // is drawn there and runs past the bottom instead of breaking again and again.
        if (y_ + height > bottom_ && y_ > top_)
            NewPage();
    }
    // Clamped at bottom_, so space at a page's end never starts a page by itself; the next block's
    // Need decides.
    void Space(double mm) { y_ = std::min(y_ + Mm(mm), bottom_); }

    // Wrapped text across the page; keepWithNext: room for that much more
    // below it, so a heading never ends a page.
    void Paragraph(const QString& text, const QFont& font, double keepWithNext = 0)
    {
        const QFontMetricsF metrics(font, &writer_);
        // The box is as wide as the text area and practically unbounded in height, so its height
        // is that of all the wrapped lines. Metrics taken on the writer give the same numbers in
        // both passes.
        const QRectF box = metrics.boundingRect(QRectF(0, 0, page_.width(), 1e9), Qt::TextWordWrap, text);
        // keepWithNext example: a heading 60 units high with 15 mm kept (177 units) needs 237
        // units left on the page, or it moves to the next page together with what follows.
        Need(box.height() + keepWithNext);
        if (painter_ != nullptr) {
            painter_->setFont(font);
            painter_->drawText(QRectF(page_.left(), y_, page_.width(), box.height()), Qt::TextWordWrap, text);
        }
        y_ += box.height();
    }

    // Label and value lines, the values aligned after the longest label.
    void LabelledLines(const std::vector<std::pair<std::string, std::string>>& lines, const QFont& font)
    {
        QFont bold = font;
        bold.setBold(true);
        const QFontMetricsF boldMetrics(bold, &writer_);
        const QFontMetricsF metrics(font, &writer_);
        double labelWidth = 0;
        // The label column is the widest bold label with its colon plus 3 mm; labels 300 and 420
        // units wide make it about 420 + 35 = 455.
        for (const auto& line : lines)
            labelWidth = std::max(labelWidth, boldMetrics.horizontalAdvance(Text(line.first) + ":"));
        labelWidth += Mm(3);
        const double valueWidth = page_.width() - labelWidth;
        for (const auto& [label, value] : lines) {
            // Values may break anywhere, so a SHA-256 digest with no spaces still wraps within its
            // column.
            const QRectF box =
                metrics.boundingRect(QRectF(0, 0, valueWidth, 1e9), Qt::TextWordWrap | Qt::TextWrapAnywhere, Text(value));
            // An empty value still takes one line's height, and 0.6 mm is left between lines.
            const double height = std::max(box.height(), metrics.height()) + Mm(0.6);
            Need(height);
            if (painter_ != nullptr) {
                painter_->setFont(bold);
                painter_->drawText(QRectF(page_.left(), y_, labelWidth, height), Qt::AlignLeft | Qt::AlignTop,
                                   Text(label) + ":");
                painter_->setFont(font);
                painter_->drawText(QRectF(page_.left() + labelWidth, y_, valueWidth, height),
                                   Qt::TextWordWrap | Qt::TextWrapAnywhere, Text(value));
            }
            y_ += height;
        }
    }

    // A table as wide as its texts (narrowed in type when the page is not wide
    // enough), its heading row repeated on every page it runs onto.
    // title: the heading above it, kept with the table (or its first rows).
    void Table(const TextTable& table, double points, const QString& title, const std::vector<bool>& alignRight = {})
    {
        QFont font = Font(points);
        QFont bold = Font(points, true);
        const double padding = Mm(2.5);
        std::vector<double> widths;
        // Up to eight tries. Each shrinks the type by the width's overflow with 2% to spare, never
        // below half per try; the padding stays fixed, so one shrink may not be enough. Example:
        // 3000 units on a 2126-unit page gives 2126/3000*0.98, about 0.694, so 8.5 pt becomes
        // about 5.9 pt.
        for (int attempt = 0; attempt < 8; ++attempt) {
            widths = ColumnWidths(table, font, bold, padding);
            double total = 0;
            for (const double w : widths)
                total += w;
            if (total <= page_.width())
                break;
            const double size = font.pointSizeF() * std::max(0.5, page_.width() / total * 0.98);
            font.setPointSizeF(size);
            bold.setPointSizeF(size);
        }
        // Heading rows and body rows share one height, 1.3 times the bold line height.
        const double rowHeight = QFontMetricsF(bold, &writer_).height() * 1.3;
        // Draws nothing while measuring; y_ is moved only outside this lambda, so both passes
        // advance alike.
        const auto row = [&](const std::vector<std::string>& cells, bool heading, bool shade) {
            if (painter_ == nullptr)
                return;
            if (shade)
                painter_->fillRect(QRectF(page_.left(), y_, Sum(widths), rowHeight), QColor(238, 238, 238));
            painter_->setFont(heading ? bold : font);
            double x = page_.left();
            for (std::size_t i = 0; i < widths.size(); ++i) {
                const QString cell = i < cells.size() ? Text(cells[i]) : QString();
                const Qt::Alignment align =
                    (!heading && i < alignRight.size() && alignRight[i] ? Qt::AlignRight : Qt::AlignLeft) |
                    Qt::AlignVCenter;
                // Half the padding sits on each side of a cell's text.
                painter_->drawText(QRectF(x + padding / 2, y_, widths[i] - padding, rowHeight), align, cell);
                x += widths[i];
            }
            if (heading) {
                painter_->setPen(QPen(Qt::black, Mm(0.2)));
                painter_->drawLine(QPointF(page_.left(), y_ + rowHeight), QPointF(x, y_ + rowHeight));
            }
        };
        // Kept on one page where it fits on one, else at least its heading and a row.
        const QFont headingFont = Font(12, true);
        const double headingHeight = QFontMetricsF(headingFont, &writer_).height() + Mm(1.5);
        // The + 1 counts the heading row along with the body rows.
        const double whole = headingHeight + rowHeight * static_cast<double>(table.Rows.size() + 1);
        // A table that fits on an empty page moves whole to a new page if it must. A longer table
        // only needs room for its title, heading row and one body row. Example: a title of 70
        // units and 10 rows of 50 need 70 + 550 = 620 units.
        Need(whole <= bottom_ - top_ ? whole : headingHeight + rowHeight * 2);
        if (painter_ != nullptr) {
            painter_->setFont(headingFont);
            painter_->drawText(QRectF(page_.left(), y_, page_.width(), headingHeight), Qt::AlignLeft | Qt::AlignTop,
                               title);
        }
        y_ += headingHeight;
        row(table.Header, true, false);
        y_ += rowHeight;
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            // A row that would cross bottom_ starts a new page with the heading row repeated; the
            // title is not repeated.
            if (y_ + rowHeight > bottom_) {
                NewPage();
                row(table.Header, true, false);
                y_ += rowHeight;
            }
            row(table.Rows[r], false, r % 2 == 1);
            y_ += rowHeight;
        }
    }

    // The chart across the page, drawn by the routine of the window and the printout.
    void Chart(const CVantrelGraphView& view)
    {
        // Example: a 2126-unit text width gives a chart 2126 * 768 / 1024, about 1595 units (135
        // mm) high.
        const double height = page_.width() * kChartCanvas.height() / kChartCanvas.width();
        Need(height);
        if (painter_ != nullptr) {
            CChart2D chart;
            // A fresh chart is filled from the view each time the drawing pass reaches this point.
            view.PreparePageChart(chart);
            chart.DrawTo(*painter_, QRectF(page_.left(), y_, page_.width(), height), kChartCanvas);
        }
        y_ += height;
    }

    // "Reviewed by", "Date" and "Signature", each with a line to write on, kept together.
    void SignOff(const QFont& font)
    {
        const QFontMetricsF metrics(font, &writer_);
        const double line = Mm(12);
        // Room for all three lines is asked for at once, so the block never splits across pages.
        Need(line * 3);
        for (const char* label : {"Reviewed by", "Date", "Signature"}) {
            // y_ is moved first and then used as the text's baseline; the line to write on runs
            // 0.5 mm below it, from 30 mm in to the right edge.
            y_ += line;
            if (painter_ != nullptr) {
                painter_->setFont(font);
                const QString text = QString::fromLatin1(label) + ":";
                painter_->drawText(QPointF(page_.left(), y_), text);
                painter_->setPen(QPen(Qt::black, Mm(0.2)));
                const double from = page_.left() + Mm(30);
                painter_->drawLine(QPointF(from, y_ + Mm(0.5)), QPointF(page_.right(), y_ + Mm(0.5)));
            }
        }
        // The last label's descent is added, so whatever follows clears its lower strokes.
        y_ += metrics.descent();
    }

private:
    static double Sum(const std::vector<double>& values)
    {
        double total = 0;
        for (const double v : values)
            total += v;
        return total;
    }

    std::vector<double> ColumnWidths(const TextTable& table, const QFont& font, const QFont& bold,
                                     double padding) const
    {
        const QFontMetricsF metrics(font, &writer_);
        const QFontMetricsF boldMetrics(bold, &writer_);
        // One column per heading cell. Body cells beyond the heading are neither measured nor
        // drawn, and a short row leaves its missing columns at their heading widths.
        std::vector<double> widths(table.Header.size(), 0);
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = boldMetrics.horizontalAdvance(Text(table.Header[i])) + padding;
        for (const std::vector<std::string>& cells : table.Rows)
            for (std::size_t i = 0; i < widths.size() && i < cells.size(); ++i)
                widths[i] = std::max(widths[i], metrics.horizontalAdvance(Text(cells[i])) + padding);
        return widths;
    }

    void NewPage()
    {
        // Only the drawing pass asks the writer for a new page, and never for page one, which the
        // writer already has; the measuring pass only counts.
        if (pageNumber_ > 0 && painter_ != nullptr)
            writer_.newPage();
        ++pageNumber_;
        const QFont small = Font(8);
        const QFontMetricsF metrics(small, &writer_);
        // The 8-point heading and footer take one line each; the body starts 5 mm below the
        // heading line and ends 4 mm above the footer.
        const double headingHeight = metrics.height();
        if (painter_ != nullptr) {
            painter_->setFont(small);
            painter_->setPen(Qt::black);
            painter_->drawText(QRectF(page_.left(), page_.top(), page_.width(), headingHeight),
                               Qt::AlignLeft | Qt::AlignVCenter, heading_);
            painter_->setPen(QPen(Qt::black, Mm(0.2)));
            painter_->drawLine(QPointF(page_.left(), page_.top() + headingHeight + Mm(1)),
                               QPointF(page_.right(), page_.top() + headingHeight + Mm(1)));
            // pageCount_ is 0 only while measuring, and nothing is drawn then.
            painter_->drawText(QRectF(page_.left(), page_.bottom() - headingHeight, page_.width(), headingHeight),
                               Qt::AlignHCenter | Qt::AlignVCenter,
                               QStringLiteral("Page %1 of %2").arg(pageNumber_).arg(pageCount_));
        }
        top_ = page_.top() + headingHeight + Mm(5);
        bottom_ = page_.bottom() - headingHeight - Mm(4);
        y_ = top_;
    }

    QPdfWriter& writer_;
    // Null in the measuring pass; every drawing call checks it.
    QPainter* painter_;
    QString heading_;
    int pageCount_;
    QRectF page_;
    int pageNumber_ = 0;
    // top_ and bottom_ bound the body of the current page, and y_ runs between them.
    double top_ = 0;
    double bottom_ = 0;
    double y_ = 0;
};

struct ReportContent {
    QString Title;
    QString Heading;
    // Label and value pairs; RecordMetadata reads the PDF's metadata back out of these by label.
    std::vector<std::pair<std::string, std::string>> HeaderLines;
    StatsTable Stats;
    std::vector<std::pair<std::string, std::vector<std::string>>> Verdicts; // per trace with levels
    TextTable Excursions;
    std::vector<ReportSection> Sections; // a history's downloads, gaps, conflicts and events
    std::vector<std::pair<std::string, std::string>> Reviews; // line, comment
    std::string ArchiveHead; // the archive's head as the report was made; empty when none could be read
};

// The whole report, measured (painter null) or drawn; the number of pages.
int LayOut(QPdfWriter& writer, QPainter* painter, const CVantrelGraphView& view, const ReportContent& content,
           int pageCount)
{
    CReportPages pages(writer, painter, content.Heading, pageCount);
    const QFont body = Font(9);
    const QFont heading = Font(12, true);
    // Kept below section headings, so a heading is never left alone at the foot of a page.
    const double keep = pages.Mm(15);
    pages.Paragraph(content.Title, Font(16, true));
    pages.Space(3);
    pages.LabelledLines(content.HeaderLines, body);
    pages.Space(4);
    pages.Chart(view);
    pages.Space(5);

    pages.Table(StatsTextTable(content.Stats), 8.5, "Statistics");
    pages.Space(5);

    pages.Paragraph("Alarm levels", heading, keep);
    pages.Space(1.5);
    // The alarm-level section always appears, with a fixed sentence when no trace has levels.
    if (content.Verdicts.empty())
        pages.Paragraph(Text(kNoAlarmLevels), body);
    for (const auto& [trace, lines] : content.Verdicts) {
        pages.Paragraph(Text(trace), Font(9, true), pages.Mm(5));
        for (const std::string& line : lines)
            pages.Paragraph(Text(line), body);
        pages.Space(1.5);
    }

    // Excursions appear only when some trace has alarm levels; with none found, a short sentence
    // stands in for an empty table.
    if (!content.Verdicts.empty()) {
        pages.Space(3.5);
        if (content.Excursions.Rows.empty()) {
            pages.Paragraph("Excursions", heading, keep);
            pages.Space(1.5);
            pages.Paragraph("No excursions.", body);
        } else {
            // Nine columns; the fifth and sixth are right-aligned in the body rows.
            pages.Table(content.Excursions, 7.5, "Excursions",
                        {false, false, false, false, true, true, false, false, false});
        }
    }
    if (!content.Reviews.empty()) {
        pages.Space(5);
        pages.Paragraph("Reviews", heading, keep);
        pages.Space(1.5);
        for (const auto& [line, comment] : content.Reviews) {
            // A review with a comment keeps 4 mm of room for it on the same page, and the comment
            // is indented by four spaces.
            pages.Paragraph(Text(line), body, comment.empty() ? 0 : pages.Mm(4));
            if (!comment.empty())
                pages.Paragraph("    " + Text(comment), Font(9, false));
            pages.Space(1);
        }
    }
    for (const ReportSection& section : content.Sections) {
        pages.Space(5);
        // A section with a heading row is drawn as a table under its heading; otherwise the
        // heading is a paragraph of its own. Any lines follow in either case.
        if (!section.Table.Header.empty()) {
            pages.Table(section.Table, 7.5, Text(section.Heading));
        } else {
            pages.Paragraph(Text(section.Heading), heading, keep);
            pages.Space(1.5);
        }
        for (const std::string& line : section.Lines)
            pages.Paragraph(Text(line), body);
    }
    // Shown only when the archive's head could be read.
    if (!content.ArchiveHead.empty()) {
        pages.Space(5);
        pages.Paragraph(Text(content.ArchiveHead), body);
    }
    pages.Space(4);
    pages.SignOff(Font(10));
    return pages.Pages();
}

ReportContent BuildContent(const CDownloadData& data, const ReportRequest& request)
{
    // A history supplies its own figures and header lines, so this range is used only for a
    // download file's figures and header.
    const ReadingRange range = ReadingsBetween(data, request.XMin, request.XMax);
    const std::vector<TraceFigures> figures = request.History != nullptr ? request.History->Figures : ComputeReadingsStats(data, range);
    // traces carries UTF-8 texts for the verdicts and excursions; the statistics table takes the
    // raw figures.
    const std::vector<TraceFigures> traces = WithUtf8Texts(figures);

    ReportFacts facts;
    // An empty title falls back to the default report title.
    facts.Title = request.Title.isEmpty() ? std::string(kDefaultReportTitle) : request.Title.toStdString();
    facts.Logger = IdentifyLogger(data, request.SerialNumber);
    facts.FileName = QFileInfo(request.DownloadFile).fileName().toStdString();
    facts.Sha256 = request.Sha256;
    facts.MadeAt = request.MadeAt;
    facts.Program = request.Program.toStdString();

    ReportContent content;
    content.Title = Text(facts.Title);
    content.Heading = Text(ReportPageHeading(facts.Logger));
    content.HeaderLines =
        request.History != nullptr ? request.History->HeaderLines : ReportHeaderLines(facts, data, range, traces);
    content.Stats = BuildStatsTable(figures); // the statistics dialog's table, which converts its own texts
    // Traces without alarm levels get no verdict block; each level gives one line.
    for (const TraceFigures& t : traces) {
        if (t.Levels.empty())
            continue;
        std::vector<std::string> lines;
        for (const LevelFigures& l : t.Levels)
            lines.push_back(VerdictLine(t, l));
        content.Verdicts.emplace_back(t.Name, std::move(lines));
    }
    content.Excursions = BuildExcursionTable(traces);
    if (request.History != nullptr)
        content.Sections = request.History->Sections;
    // The reviews recorded of these very bytes; a report is made also when the
    // archive cannot be read, and then says so where the reviews would be.
    // The archive's head too, so that the report can later show the archive
    // still continues from what it was when the report was made.
    const ReportArchiveFacts archived =
        request.Archived ? *request.Archived : ArchivedReportFacts(DesktopArchiveChoice(kArchiveProgram), facts.Sha256);
    // The archive facts come from the caller when given, otherwise from the desktop's archive
    // under this program's archive name. Each review becomes a line plus its comment.
    for (const ArchiveEvent& review : archived.Reviews)
        content.Reviews.emplace_back(ReviewLine(review), ReviewComment(review));
    // A note takes a review's place, with an empty comment.
    if (!archived.Note.empty())
        content.Reviews.emplace_back("Reviews: " + archived.Note, std::string());
    if (archived.Head)
        content.ArchiveHead = ArchiveHeadLine(*archived.Head);
    return content;
}

void SetUpWriter(QPdfWriter& writer, const ReportRequest& request, const QString& title)
{
    // Set before LayOut measures, since font metrics on the writer depend on its resolution and
    // the millimetre conversion assumes this value.
    writer.setResolution(kResolution);
    // Zero margins, so the whole paper is the area CReportPages measures its own 15 mm margins
    // from.
    writer.setPageLayout(
        QPageLayout(request.PageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // DrawArchivalPdf sets the title and creator again from the metadata after this runs.
    writer.setCreator(QStringLiteral("VantrelGraph"));
    writer.setTitle(title);
}

// What the PDF's metadata says of the report: the header block's facts.
ReportRecordMetadata RecordMetadata(const ReportContent& content)
{
    ReportRecordMetadata m;
    m.Title = content.Title;
    m.Creator = QStringLiteral("VantrelGraph");
    for (const auto& [label, value] : content.HeaderLines) {
        // A value of "not in the file" leaves the field empty, so the metadata never gives that
        // text as a name or serial.
        if (value == "not in the file")
            continue;
        // Labels must match exactly; a header line under any other label is not carried into the
        // metadata.
        if (label == "Logger name")
            m.LoggerName = value;
        else if (label == "Model")
            m.Model = value;
        else if (label == "Serial number")
            m.SerialNumber = value;
        else if (label == "Range reported")
            m.Range = value;
        else if (label == "SHA-256")
            m.Sha256 = value;
        else if (label == "Download file")
            m.Source = "download file " + value;
    }
    return m;
}

} // namespace

QPageSize ReportPageSize(const QPageSize& printerPage)
{
    // Only Letter stays Letter; any other printer paper gives A4.
    return printerPage.id() == QPageSize::Letter ? QPageSize(QPageSize::Letter) : QPageSize(QPageSize::A4);
}

std::optional<std::string> WriteReportPdf(const CVantrelGraphView& view, const CDownloadData& data,
                                          const ReportRequest& request, const QString& pdfPath)
{
    const ReportContent content = BuildContent(data, request);
    int pages = 0;
    std::string error;
    // setUp measures and records the page count, and paint draws with that count. When
    // DrawArchivalPdf draws again, both run again and the measuring is repeated.
    const std::optional<QByteArray> bytes = DrawArchivalPdf(
        RecordMetadata(content),
        [&](QPdfWriter& writer) {
            SetUpWriter(writer, request, content.Title);
            pages = LayOut(writer, nullptr, view, content, 0);
        },
        [&](QPdfWriter& writer, QPainter& painter) { LayOut(writer, &painter, view, content, pages); }, error);
    if (!bytes)
        return error;
    // Reached only when the whole PDF was made, so no partly drawn document is written.
    const SaveResult saved = SaveFileAtomically(std::filesystem::path(QFile::encodeName(pdfPath).toStdString()),
                                                std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())),
                                                true);
    if (!saved.Ok)
        return saved.Error;
    // nullopt means the file was saved; otherwise the returned text gives the reason.
    return std::nullopt;
}
