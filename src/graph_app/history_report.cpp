#include "graph_app/history_report.h"

#include "archive/archive.h"
#include "archive/archive_address.h"
#include "archive/reviews.h"
#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "desktop/archive_setting.h"
#include "history/history_figures.h"
#include "history/history_report.h"
#include "logger/clock.h"
#include "readings_stats/readings_report.h"

#include <QCoreApplication>
#include <QImage>

#include <future>

namespace {

constexpr QSize kViewSize(1024, 768);
constexpr int kWrongCommandLine = 2;

QString ProgramName()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("VantrelGraph") : QStringLiteral("VantrelGraph ") + version;
}

} // namespace

std::unique_ptr<Archive> OpenDesktopArchive(std::string& error)
{
    return OpenDesktopArchive(DesktopArchiveChoice("VantrelGraph"), error);
}

std::unique_ptr<Archive> OpenDesktopArchive(const ArchiveChoice& choice, std::string& error)
{
    ArchiveAddress address;
    QString reason;
    if (!DesktopArchiveAddress(choice, address, reason)) {
        error = reason.toStdString();
        return nullptr;
    }
    if (address.Off) {
        error = std::string("the archive is off: ") + kArchiveVariable + " or the \"" + kArchiveSettingKey +
                "\" setting says \"off\"";
        return nullptr;
    }
    // Reading a history must not make an archive where there is none.
    return OpenArchive(address.Address, error, ArchiveOpenMode::Existing);
}

std::optional<std::string> WriteHistoryReportPdf(const CVantrelGraphView& view, const LoggerHistory& history,
                                                 const HistoryChart& chart, const std::string& archive,
                                                 ReportRequest base, const QString& pdfPath)
{
    const std::vector<TraceFigures> figures =
        CombineStretchFigures(ComputeStretchFigures(history, std::nullopt, std::nullopt));
    HistoryReportFacts facts;
    facts.Model = IdentifyLogger(chart.Data, history.SerialNumber).Model;
    facts.MadeAt = base.MadeAt;
    facts.Program = base.Program.toStdString();
    facts.Archive = archive;
    const HistoryReportTexts texts = BuildHistoryReportTexts(history, figures, facts);
    ReportHistoryPart part;
    part.HeaderLines = texts.HeaderLines;
    part.Figures = figures;
    for (const HistoryReportSection& s : texts.Sections)
        part.Sections.push_back({s.Heading, s.Table, s.Lines});
    base.History = &part;
    base.SerialNumber = history.SerialNumber;
    base.DownloadFile = QStringLiteral("history of logger %1").arg(QString::fromStdString(history.SerialNumber));
    base.XMin = 0;
    base.XMax = chart.Data.LastX();
    return WriteReportPdf(view, chart.Data, base, pdfPath);
}

namespace {

// The report of history drawn in view, which has its fonts loaded.
std::optional<std::string> ReportIntoView(CVantrelGraphView& view, Archive& archive, const LoggerHistory& history,
                                          HistoryChart& chart, ReportRequest base, const QString& pdfPath)
{
    view.OnInitialUpdate(chart.Data);
    view.SetBreaks(chart.JoinX, chart.GapX);
    // The chart spans the period, also where its ends have no readings.
    const double origin = static_cast<double>(chart.Data.StartSeconds());
    const double xMin = static_cast<double>(WallClockSeconds(history.From)) - origin;
    const double xMax = static_cast<double>(WallClockSeconds(history.To)) - origin;
    view.Chart().SetXRange(std::min(xMin, 0.0), std::max({xMax, chart.Data.LastX(), std::min(xMin, 0.0) + 1}));

    // The reviews of the period are those of the downloads a review of it covers.
    std::string error;
    std::vector<ArchiveEntry> covered;
    if (ListPeriodDownloads(archive, history, covered, error)) {
        base.Archived = ArchivedReportFacts(archive, covered.empty() ? std::string() : PeriodReviewSha256(covered));
    } else {
        base.Archived = ArchivedReportFacts(archive, std::string());
        base.Archived->Note = "the reviews could not be looked up in the archive: " + error;
    }
    return WriteHistoryReportPdf(view, history, chart, archive.Describe(), base, pdfPath);
}

// A view of the report's size with the fonts loaded, which a small picture drawn does.
void PrepareView(CVantrelGraphView& view)
{
    view.resize(kViewSize);
    QImage fonts(QSize(64, 48), QImage::Format_RGB32);
    view.Chart().RenderInto(fonts);
}

} // namespace

int MakeHistoryReportFromCommandLine(const HistoryReportCommandLine& command, const Clock& clock, std::ostream& err)
{
    HistoryRequest request;
    request.SerialNumber = command.SerialNumber.toStdString();
    request.KeepLines = false; // a report never writes the readings' lines
    struct TimeOption {
        const char* Name;
        const std::optional<QString>& Text;
        std::optional<CalendarTime>& Time;
    };
    for (const TimeOption& option : {TimeOption{"--from", command.From, request.From}, TimeOption{"--to", command.To, request.To}}) {
        if (!option.Text)
            continue;
        option.Time = ParseIsoDateTime(option.Text->toStdString());
        if (!option.Time) {
            err << option.Name << " must be a date and time such as \"2026-06-15 14:30:00\", not \""
                << option.Text->toStdString() << "\"\n";
            return kWrongCommandLine;
        }
    }
    if (request.From && request.To && *request.From > *request.To) {
        err << "--from must not be later than --to\n";
        return kWrongCommandLine;
    }
    if (request.SerialNumber.empty()) {
        err << "--serial needs the logger's serial number\n";
        return kWrongCommandLine;
    }

    // The history is read from the archive and put together while the view and
    // the fonts get ready, as a file's report reads its file. Only the reading
    // writes to err until it is done.
    std::unique_ptr<Archive> archive;
    LoggerHistory history;
    HistoryChart chart;
    std::future<int> read = std::async(std::launch::async, [&] {
        std::string error;
        archive = OpenDesktopArchive(error);
        if (!archive) {
            err << error << '\n';
            return 1;
        }
        const HistoryFailure failure = LoadLoggerHistory(*archive, request, history, error);
        for (const HistoryLeftOut& l : history.LeftOut)
            err << LeftOutSentence(l) << '\n';
        if (failure != HistoryFailure::None) {
            err << error << '\n';
            return failure == HistoryFailure::NoReadingsInPeriod ? kWrongCommandLine : 1;
        }
        BuildHistoryChart(history, chart);
        return 0;
    });
    CVantrelGraphView view;
    PrepareView(view);
    if (const int failed = read.get(); failed != 0)
        return failed;

    ReportRequest base;
    base.Title = command.Title.value_or(QString());
    base.MadeAt = clock.Now();
    base.Program = ProgramName();
    if (const auto failed = ReportIntoView(view, *archive, history, chart, base, command.Output)) {
        err << *failed << '\n';
        return 1;
    }
    return 0;
}

std::optional<std::string> MakeHistoryReport(Archive& archive, const LoggerHistory& history, ReportRequest base,
                                             const QString& pdfPath)
{
    HistoryChart chart;
    BuildHistoryChart(history, chart);
    CVantrelGraphView view;
    PrepareView(view);
    return ReportIntoView(view, archive, history, chart, std::move(base), pdfPath);
}

bool ListPeriodDownloads(Archive& archive, const LoggerHistory& history, std::vector<ArchiveEntry>& covered,
                         std::string& error)
{
    ArchiveFilter covering;
    covering.SerialNumber = history.SerialNumber;
    covering.From = FormatIsoTimeStamp(history.From);
    covering.To = FormatIsoTimeStamp(history.To);
    return archive.List(covering, covered, error);
}
