// The report of a download file, made as "VantrelGraph --report" makes it, read
// back with poppler's pdftotext and pdffonts: the figures of small files worked
// by hand line by line, the pages and their numbering, the embedded fonts, and
// the refusals that leave no file. File > "Report..." makes the same report of
// the visible range.

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "graph_app/graph_test_files.h"
#include "graph_app/main_frame.h"
#include "graph_app/report_archival.h"
#include "graph_app/report_command.h"
#include "graph_app/vantrel_graph_app.h"
#include "logger/calendar.h"
#include "support/desktop_fakes.h"
#include "support/fridge_download.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Five-minute readings; humidity above its 60 %rh alarm at 10:05 only.
const std::string kStore = "Store,Time,Celsius(\xB0" "C),Humidity(%rh),High Alarm rh,dew point(\xB0" "C),Serial Number\r\n"
                           "1,06/25/2009 10:00:00,20.0,50.0,60.0,9.3,000001234\r\n"
                           "2,06/25/2009 10:05:00,20.0,65.0,60.0,13.2\r\n"
                           "3,06/25/2009 10:10:00,20.0,55.0,60.0,10.7\r\n";

// One-minute readings; above the 35 ppm warning level at 10:01 and 10:02.
const std::string kGarage =
    "Garage,Time,CO(ppm),High Alarm,Warning Level,Serial Number,Sensor Life Expiry,Overrange Exposure\r\n"
    "1,06/25/2009 10:00:00,0.0,1001.0,35.0,000000777,06/24/2011,No\r\n"
    "2,06/25/2009 10:01:00,40.5,1001.0,35.0\r\n"
    "3,06/25/2009 10:02:00,36.0,1001.0,35.0\r\n"
    "4,06/25/2009 10:03:00,10.0,1001.0,35.0\r\n";

// Hourly readings with no alarm column at all, so the report has no level to hold them against and
// prints no excursion table; the NoAlarmLevels case below checks both.
const std::string kCellar = "Cellar,Time,Celsius(\xB0" "C),Serial Number\r\n"
                            "1,06/25/2009 10:00:00,12.0,000000055\r\n"
                            "2,06/25/2009 11:00:00,13.0\r\n";

// Ten-second readings whose first heading names the channel, not a logger. 260.0 Pa at 10:00:10 is
// the only reading above the 250 Pa high alarm, so it makes one excursion of 10 s, ending at
// 10:00:20 when the reading is back within.
const std::string kDuct = "PA -300 - + 300,Time,PA -300 - + 300(Pa),High Alarm,Serial Number\r\n"
                          "1,06/25/2009 10:00:00,120.0,250.0,000000005\r\n"
                          "2,06/25/2009 10:00:10,260.0,250.0\r\n"
                          "3,06/25/2009 10:00:20,100.0,250.0\r\n";

// Readings that cross the high alarm at every other reading: one excursion each.
std::string ManyExcursions(int count)
{
    // The heading has a single high alarm, so every excursion this file makes is above it and none
    // is below a low one.
    std::string file = "Fridge,Time,Celsius(\xB0" "C),High Alarm,Serial Number\r\n";
    // Rows start at midnight and step one minute, so 120 excursions take 240 rows, from 00:00 to
    // 03:59.
    CalendarTime t{2009, 6, 25, 0, 0, 0};
    // Even rows read 5.0, odd rows read 9.0, against an 8.0 alarm. Each odd row therefore opens an
    // excursion and the next even row closes it, which gives exactly count excursions. The last
    // one ends with the file rather than with a crossing back.
    for (int i = 0; i < 2 * count; ++i) {
        file += std::to_string(i + 1) + "," + FormatTimeStamp(t) + (i % 2 == 1 ? ",9.0,8.0" : ",5.0,8.0");
        // Only the first row carries the serial number, the way the other download files here do.
        file += i == 0 ? ",000000042\r\n" : "\r\n";
        // The time is advanced after the row is written, so the first row is stamped 00:00:00.
        t = AddSeconds(t, 60);
    }
    // Each row ends in CR LF, like the hand-written files above.
    return file;
}

// The words of each line, runs of blanks made one.
std::vector<std::string> Lines(const QString& text)
{
    // Expected lines in the tests are written with single spaces, and this is what makes them
    // match pdftotext's padded layout.
    std::vector<std::string> lines;
    for (QString line : text.split('\n')) {
        // simplified() trims the ends and turns each inner run of blanks into one space, and it
        // also drops a trailing CR. For example, "Readings      7" becomes "Readings 7". Lines
        // left empty are skipped, so blank layout lines never count as lines.
        line = line.simplified();
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    }
    return lines;
}

// Each test gets its own temporary folder, a fixed clock and an error stream. Reports are made
// through the same function the command line uses, then read back through poppler's tools.
class Report : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests are skipped, not failed, on a machine without poppler. Every check reads the PDF
        // through those tools.
        ASSERT_TRUE(folder_.isValid());
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdffonts").isEmpty())
            GTEST_SKIP() << "poppler's pdftotext and pdffonts are not installed";
    }

    // Files are written into the test's own folder, so the names can repeat across tests.
    QString Write(const QString& name, const std::string& bytes) { return WriteTestFile(folder_, name, bytes); }

    // Options are given as name and value pairs. "--from" and "--to" set the range, and any other
    // name sets the title, which is how "--title" reaches it. The result is the exit code: the
    // tests expect 0 for a report, 1 when the file or the output fails, and 2 when a range option
    // is refused.
    int Make(const QString& file, const QString& pdf, std::vector<std::pair<const char*, QString>> options = {})
    {
        ReportCommandLine command;
        command.Output = pdf;
        command.DownloadFile = file;
        for (const auto& [name, value] : options) {
            if (std::string_view(name) == "--from")
                command.From = value;
            else if (std::string_view(name) == "--to")
                command.To = value;
            else
                command.Title = value;
        }
        // The stream is emptied on each call, so a case's message check sees only what this call
        // wrote.
        err_.str({});
        return MakeReportFromCommandLine(command, clock_, err_);
    }

    // Output is returned even when the program timed out or exited nonzero. Those are recorded as
    // failures with its stderr, and the caller's own checks then show what came back.
    static QString Run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    static std::vector<std::string> PdfLines(const QString& pdf)
    {
        // "-" sends the text to stdout. "-layout" keeps each table row on one line, so a whole row
        // can be compared as one string.
        return Lines(Run("pdftotext", {"-layout", pdf, "-"}));
    }
    static std::vector<std::string> PageLines(const QString& pdf, int page)
    {
        const QString n = QString::number(page);
        // Giving the same page to "-f" and "-l" extracts that page alone. Its last line is then
        // that page's numbering.
        return Lines(Run("pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"}));
    }

    // Each expected line is there, in this order, with others between them.
    static void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
    {
        // The search resumes after the line last found, so the expected lines must appear in
        // order. Two equal expected lines need two separate matches.
        std::size_t at = 0;
        for (const std::string& want : expected) {
            while (at < lines.size() && lines[at] != want)
                ++at;
            // A failed ASSERT here ends only this helper, not the calling test. The message lists
            // every line read, to show what was there instead.
            ASSERT_LT(at, lines.size()) << "missing, or out of order: \"" << want << "\"\nin:\n" << Joined(lines);
            ++at;
        }
    }
    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        return text;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir folder_;
    // A fixed clock makes the "Report made" line predictable: it is always 2026-03-04 05:06:07.
    CFixedClock clock_{CalendarTime{2026, 3, 4, 5, 6, 7}};
    std::ostringstream err_;
};

TEST_F(Report, WholeFileFiguresVerdictsAndExcursions)
{
    const QString pdf = folder_.filePath("fridge.pdf");
    // The error stream is printed only if making the report fails.
    ASSERT_EQ(Make(Write("fridge.txt", kFridge), pdf), 0) << err_.str();
    const std::vector<std::string> lines = PdfLines(pdf);
    // The sample interval is 10 min, and 10:00 to 11:10 spans 8 slots: 7 readings plus 1 missing,
    // with 1 gap. The excursions above the alarm last 20 min and 10 min, 30 min in all. Their
    // share 42.9 % is 3 of the 7 readings, and the 14.3 % below the low alarm is 1 of 7.
    ExpectInOrder(lines, {
        "Fridge, serial number 000000042",
        "Data logger report",
        "Logger name: Fridge",
        "Model: Temperature logger",
        "Serial number: 000000042",
        "Sample interval: 10 min",
        "Range reported: 2009-06-25 10:00:00 to 2009-06-25 11:10:00",
        "Readings: 7",
        "Missing readings: 1",
        "Alarm levels, Celsius: High Alarm 8.0 \u00B0C, Low Alarm 2.0 \u00B0C",
        "Download file: fridge.txt",
        "Report made: 2026-03-04 05:06:07",
        "Statistics",
        "Figure Celsius",
        "Readings 7",
        "Missing readings 1",
        "Gaps 1",
        "Minimum 1.5 \u00B0C",
        "Minimum at 2009-06-25 10:40:00",
        "Maximum 12.5 \u00B0C",
        "Maximum at 2009-06-25 10:20:00",
        "Mean 6.79 \u00B0C",
        "Standard deviation 3.64 \u00B0C",
        "Mean kinetic temperature (83.144 kJ/mol) 7.47 \u00B0C",
        "Above High Alarm: time 00:30:00",
        "Above High Alarm: share 42.9 %",
        "Above High Alarm: excursions 2",
        "Below Low Alarm: time 00:10:00",
        "Below Low Alarm: share 14.3 %",
        "Below Low Alarm: excursions 1",
        "Alarm levels",
        "Celsius",
        "2 excursions above the high alarm of 8.0 \u00B0C, 30 min in all; highest 12.5 \u00B0C at 2009-06-25 10:20:00.",
        "1 excursion below the low alarm of 2.0 \u00B0C, 10 min in all; lowest 1.5 \u00B0C at 2009-06-25 10:40:00.",
        "Excursions",
        "Trace Level Start End Duration Peak Peak at Began Ended",
        "Celsius above high alarm 2009-06-25 10:10:00 2009-06-25 10:30:00 20 min 12.5 \u00B0C 2009-06-25 10:20:00 "
        "crossed back within",
        "Celsius above high alarm 2009-06-25 11:00:00 2009-06-25 11:10:00 10 min 8.5 \u00B0C 2009-06-25 11:00:00 "
        "after a gap back within",
        "Celsius below low alarm 2009-06-25 10:40:00 2009-06-25 10:50:00 10 min 1.5 \u00B0C 2009-06-25 10:40:00 "
        "crossed gap in the readings",
        "Reviewed by:",
        "Date:",
        "Signature:",
    });
    // The digest of the very bytes of the file.
    QFile file(folder_.filePath("fridge.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The digest is taken over the file's raw bytes on disk, as hex, and must equal what the
    // report states.
    const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    EXPECT_TRUE(Has(lines, "SHA-256: " + digest.toStdString())) << Joined(lines);
    // The report of this file fills two pages.
    EXPECT_TRUE(Has(lines, "Page 1 of 2")) << Joined(lines);
}

TEST_F(Report, RangeCutThroughAnExcursionKeepsItsPartAndSaysSo)
{
    const QString pdf = folder_.filePath("cut.pdf");
    // The range 10:20 to 11:00 holds 5 slots of 10 min, which gives 4 readings and 1 missing. The
    // title option replaces the heading on the first line.
    ASSERT_EQ(Make(Write("fridge.txt", kFridge), pdf,
                   {{"--from", "2009-06-25 10:20"}, {"--to", "2009-06-25 11:00"}, {"--title", "Fridge, June"}}),
              0)
        << err_.str();
    // The first excursion began at 10:10, before the range. It is kept from 10:20 only, as 10 min
    // rather than 20, and is marked "before the range". The two excursions above the alarm then
    // make 20 min in all.
    ExpectInOrder(PdfLines(pdf), {
        "Fridge, June",
        "Range reported: 2009-06-25 10:20:00 to 2009-06-25 11:00:00",
        "Readings: 4",
        "Missing readings: 1",
        "Standard deviation 4.87 \u00B0C",
        "Mean kinetic temperature (83.144 kJ/mol) 7.69 \u00B0C",
        "2 excursions above the high alarm of 8.0 \u00B0C, 20 min in all; highest 12.5 \u00B0C at 2009-06-25 10:20:00.",
        "Celsius above high alarm 2009-06-25 10:20:00 2009-06-25 10:30:00 10 min 12.5 \u00B0C 2009-06-25 10:20:00 "
        "before the range back within",
        "Celsius above high alarm 2009-06-25 11:00:00 2009-06-25 11:10:00 10 min 8.5 \u00B0C 2009-06-25 11:00:00 "
        "after a gap back within",
        "Celsius below low alarm 2009-06-25 10:40:00 2009-06-25 10:50:00 10 min 1.5 \u00B0C 2009-06-25 10:40:00 "
        "crossed gap in the readings",
    });
}

// Lines must appear in this order. Absent lines must appear nowhere in the report. File points at
// one of the download file strings above.
struct KindCase {
    const char* Name;
    const std::string* File;
    std::vector<std::string> Lines;
    std::vector<std::string> Absent;
};

// Failure messages then name the case instead of printing the struct's bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.Name; }

// Each case runs through the same fixture set-up, including the skip when poppler is not
// installed.
class ReportKinds : public Report, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ReportKinds, NameTheLevelsAsTheFileDoes)
{
    const KindCase& c = GetParam();
    const QString pdf = folder_.filePath("kind.pdf");
    // Every case writes to the same file names, which is harmless because each parameter gets a
    // fresh fixture and folder.
    ASSERT_EQ(Make(Write("kind.txt", *c.File), pdf), 0) << err_.str();
    const std::vector<std::string> lines = PdfLines(pdf);
    ExpectInOrder(lines, c.Lines);
    // Has compares whole lines, so an absent line may still occur as part of a longer line.
    for (const std::string& absent : c.Absent)
        EXPECT_FALSE(Has(lines, absent)) << absent;
}

// Cases are named by their Name field, so a failing case shows as, for example,
// Files/ReportKinds.NameTheLevelsAsTheFileDoes/Humidity.
INSTANTIATE_TEST_SUITE_P(
    Files, ReportKinds,
    ::testing::Values(
        KindCase{"Humidity",
                 &kStore,
                 {"Store, serial number 000001234", "Model: Temperature and humidity logger",
                  "Alarm levels, Celsius: none", "Alarm levels, Humidity: High Alarm rh 60.0 %rh",
                  "Figure Celsius dew point Humidity", "Above High Alarm rh: excursions 1", "Humidity",
                  "1 excursion above the high alarm of 60.0 %rh, 5 min in all; highest 65.0 %rh at "
                  "2009-06-25 10:05:00.",
                  "Humidity above high alarm 2009-06-25 10:05:00 2009-06-25 10:10:00 5 min 65.0 %rh "
                  "2009-06-25 10:05:00 crossed back within"},
                 {}},
        KindCase{"CarbonMonoxide",
                 &kGarage,
                 {"Model: Carbon monoxide logger", "Alarm levels, CO: High Alarm 1001.0 ppm, Warning Level 35.0 ppm",
                  "Above Warning Level: time 00:02:00", "No reading above the high alarm of 1001.0 ppm.",
                  "1 excursion above the warning level of 35.0 ppm, 2 min in all; highest 40.5 ppm at "
                  "2009-06-25 10:01:00.",
                  "CO above warning level 2009-06-25 10:01:00 2009-06-25 10:03:00 2 min 40.5 ppm 2009-06-25 10:01:00 "
                  "crossed back within"},
                 {}},
        KindCase{"NoAlarmLevels",
                 &kCellar,
                 {"Alarm levels, Celsius: none",
                  "The file has no alarm levels: there is nothing to hold the readings against.", "Reviewed by:"},
                 {"Excursions"}},
        KindCase{"Pressure",
                 &kDuct,
                 {"Logger name: not in the file", "Model: Pressure logger (PA -300 - + 300)",
                  "Sample interval: 10 s", "1 excursion above the high alarm of 250.0 Pa, 10 s in all; highest "
                  "260.0 Pa at 2009-06-25 10:00:10."},
                 {}}),
    [](const auto& p) { return std::string(p.param.Name); });

// 120 excursions: the table runs from the second page over three pages, each
// headed with the logger and the table's heading row, all numbered of the total.
TEST_F(Report, LongExcursionTableRunsOverPagesWithItsHeading)
{
    const QString pdf = folder_.filePath("long.pdf");
    // The excursion rows need more room than two pages, so the table has to continue onto further
    // pages.
    ASSERT_EQ(Make(Write("long.txt", ManyExcursions(120)), pdf), 0) << err_.str();
    const std::string heading = "Trace Level Start End Duration Peak Peak at Began Ended";
    // "Page 1 of n" ends the first page.
    const std::string first = PageLines(pdf, 1).back();
    ASSERT_TRUE(first.starts_with("Page 1 of ")) << first;
    // The total page count is read from the first page's numbering, and every later page is
    // checked against it.
    const int pages = std::stoi(first.substr(std::string("Page 1 of ").size()));
    int tablePages = 0;
    int rows = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::vector<std::string> lines = PageLines(pdf, page);
        ASSERT_FALSE(lines.empty()) << "page " << page;
        // Every page, the first included, must begin with the logger's heading.
        EXPECT_EQ(lines.front(), "Fridge, serial number 000000042") << "page " << page;
        // A page counts as a table page when it repeats the table's heading row.
        tablePages += Has(lines, heading) ? 1 : 0;
        for (const std::string& l : lines)
            rows += l.starts_with("Celsius above high alarm") ? 1 : 0;
    }
    EXPECT_EQ(tablePages, 3);
    // The 120 rows across all pages show that none was lost or repeated at a page break.
    EXPECT_EQ(rows, 120);
    // The numbering counts the pages the file has.
    EXPECT_TRUE(Has(Lines(Run("pdfinfo", {pdf})), "Pages: " + std::to_string(pages)));
    // The last line of each page must give its own page number out of the same total.
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(PageLines(pdf, page).back(), "Page " + std::to_string(page) + " of " + std::to_string(pages));
}

TEST_F(Report, FontsAreEmbedded)
{
    const QString pdf = folder_.filePath("fonts.pdf");
    ASSERT_EQ(Make(Write("fridge.txt", kFridge), pdf), 0) << err_.str();
    // name, type, encoding, emb, sub, uni, object, ID: a line per font after two heading lines.
    const std::vector<std::string> lines = Lines(Run("pdffonts", {pdf}));
    ASSERT_GE(lines.size(), 3u) << Joined(lines);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const QStringList words = QString::fromStdString(lines[i]).split(' ');
        // The last five words are emb, sub, uni and the two words of the object ID. This leaves
        // the emb column at five from the end.
        ASSERT_GE(words.size(), 7) << lines[i];
        EXPECT_EQ(words[words.size() - 5], "yes") << "not embedded: " << lines[i];
    }
}

// A report is a record kept for years: PDF/A-1b, its XMP naming the logger, the
// range and the SHA-256 of the file, its dates and names the same in the XMP
// and in the document information (a PDF/A reader checks that they agree).
TEST_F(Report, IsPdfA1bWithMetadataNamingWhatItReports)
{
    const QString pdf = folder_.filePath("archival.pdf");
    // Only --from is given, so the range runs to the file's last reading. The coverage is then
    // 10:10:00 to 11:10:00.
    ASSERT_EQ(Make(Write("fridge.txt", kFridge), pdf, {{"--from", "2009-06-25 10:10"}}), 0) << err_.str();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // "pdfinfo -meta" prints the XMP packet held in the PDF.
    const QString xmp = Run("pdfinfo", {"-meta", pdf});
    // Returns the value of the first name="value" match in the packet, or an empty string when the
    // name is not there.
    const auto attribute = [&xmp](const QString& name) {
        const QRegularExpressionMatch m = QRegularExpression(name + "=\"([^\"]*)\"").match(xmp);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    // The match is greedy and spans lines, so it runs from the first opening tag to the last
    // closing tag of that name.
    const auto element = [&xmp](const QString& name) {
        const QRegularExpressionMatch m =
            QRegularExpression("<" + name + ">(.*)</" + name + ">", QRegularExpression::DotMatchesEverythingOption)
                .match(xmp);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    EXPECT_EQ(attribute("pdfaid:part"), "1") << xmp.toStdString();
    EXPECT_EQ(attribute("pdfaid:conformance"), "B");
    // The output intent is looked for in the raw bytes, because pdfinfo does not print it.
    EXPECT_TRUE(bytes.contains("/OutputIntents")) << "PDF/A needs an output intent";

    QFile source(folder_.filePath("fridge.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The digest is of the download file, not of the PDF. It must appear in the coverage source
    // and in the description alike.
    const QString digest = QCryptographicHash::hash(source.readAll(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(element("dc:coverage"), "2009-06-25 10:10:00 to 2009-06-25 11:10:00");
    EXPECT_EQ(element("dc:source"), "SHA-256 " + digest + " of the download file fridge.txt");
    // The serial number and the logger name are both listed as subjects.
    EXPECT_TRUE(element("dc:subject").contains("<rdf:li>000000042</rdf:li>")) << xmp.toStdString();
    EXPECT_TRUE(element("dc:subject").contains("<rdf:li>Fridge</rdf:li>")) << xmp.toStdString();
    EXPECT_TRUE(element("dc:description").contains(digest)) << xmp.toStdString();

    // What the document information says, the XMP says too.
    const std::vector<std::string> info = Lines(Run("pdfinfo", {pdf}));
    EXPECT_TRUE(Has(info, "Title: Data logger report"));
    EXPECT_TRUE(element("dc:title").contains(">Data logger report<")) << xmp.toStdString();
    EXPECT_TRUE(Has(info, "Creator: " + attribute("xmp:CreatorTool").toStdString())) << Joined(info);
    EXPECT_TRUE(Has(info, "Producer: " + attribute("pdf:Producer").toStdString())) << Joined(info);
    // The info dictionary writes D: and 14 digits, then either Z or an offset such as +01'00'.
    // With Z the offset groups are empty, and toInt() of an empty string gives 0, so UTC.
    const QRegularExpressionMatch stated =
        QRegularExpression(R"(/CreationDate \(D:(\d{14})(?:Z|([+-])(\d\d)'(\d\d)')\))").match(QString::fromLatin1(bytes));
    ASSERT_TRUE(stated.hasMatch());
    // For example, "-05'30'" gives 5 * 3600 + 30 * 60 = 19800, which the sign then makes -19800.
    int offset = stated.captured(3).toInt() * 3600 + stated.captured(4).toInt() * 60;
    if (stated.captured(2) == "-")
        offset = -offset;
    const QDateTime local = QDateTime::fromString(stated.captured(1), "yyyyMMddHHmmss");
    const QDateTime fromInfo(local.date(), local.time(), QTimeZone(offset));
    const QDateTime fromXmp = QDateTime::fromString(attribute("xmp:CreateDate"), Qt::ISODate);
    ASSERT_TRUE(fromXmp.isValid()) << xmp.toStdString();
    // The instants are compared rather than the text, since the two forms write the same time
    // differently.
    EXPECT_EQ(fromXmp.toSecsSinceEpoch(), fromInfo.toSecsSinceEpoch())
        << "document information " << stated.captured(0).toStdString() << ", XMP "
        << attribute("xmp:CreateDate").toStdString();
}

// A logger's name comes from the file and may hold markup or control bytes: the
// packet stays well-formed XML and keeps the name's text.
TEST(ReportXmp, TextsFromTheFileCannotBreakThePacket)
{
    // The title holds a closing tag, an ampersand and quotes. The logger name adds a tag,
    // apostrophes and the control byte 0x01, and the source holds "]]>". All of them come from the
    // file and must not end or break the packet.
    ReportRecordMetadata m;
    m.Title = "Fridge </dc:title> & \"report\"";
    m.Creator = "VantrelGraph";
    m.LoggerName = "A<b>&'c'\x01";
    m.Model = "Temperature logger";
    m.SerialNumber = "000000042";
    m.Range = "2009-06-25 10:00:00 to 2009-06-25 11:10:00";
    m.Sha256 = std::string(64, 'a');
    m.Source = "download file x]]>.txt";
    // A fixed time one hour east of UTC, so the packet must write the creation date with +01:00.
    const QByteArray xmp = ReportXmpMetadata(m, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(3600)));
    QXmlStreamReader reader(xmp);
    QStringList subjects;
    QString title;
    // The first rdf:li read is taken as the title and every later one as a subject. This relies on
    // the packet writing the title's list before the others.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QStringLiteral("li")) {
            const QString text = reader.readElementText();
            if (title.isEmpty())
                title = text;
            else
                subjects << text;
        }
    }
    // Reading to the end first means that malformed markup anywhere in the packet shows up here.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xmp.toStdString();
    EXPECT_EQ(title, "Fridge </dc:title> & \"report\"");
    // 0x01 cannot appear in XML 1.0, so the test expects it as U+FFFD (UTF-8 EF BF BD) while the
    // rest of the name is kept.
    EXPECT_TRUE(subjects.contains(QString::fromUtf8("A<b>&'c'\xEF\xBF\xBD"))) << subjects.join('|').toStdString();
    EXPECT_TRUE(xmp.contains("xmp:CreateDate=\"2026-03-04T05:06:07+01:00\"")) << xmp.toStdString();
}

TEST_F(Report, RefusalsLeaveNoFile)
{
    // A good file, shared by the cases that fail on their options or their output.
    const QString fridge = Write("fridge.txt", kFridge);
    const QString pdf = folder_.filePath("out.pdf");
    struct Case {
        const char* Name;
        QString File;
        QString Output;
        std::vector<std::pair<const char*, QString>> Options;
        int Code;
        const char* Message;
    };
    // Code 1 marks a file or output failure, and code 2 a range option refused. An empty Message
    // always matches, since find("") returns 0, so for those cases only the nonempty check
    // applies.
    const Case cases[] = {
        {"RejectedFile", Write("bad.txt", "Fridge,Time,Celsius(\xB0" "C)\r\n"), pdf, {}, 1,
         "The File contains invaild data."},
        {"MissingFile", folder_.filePath("none.txt"), pdf, {}, 1, "Unable to open the file."},
        {"FromAfterTo", fridge, pdf, {{"--from", "2009-06-25 11:00"}, {"--to", "2009-06-25 10:00"}}, 2,
         "--from must not be later than --to"},
        {"FromAfterTheFile", fridge, pdf, {{"--from", "2009-06-25 11:20"}}, 2,
         "--from 2009-06-25 11:20:00 lies outside the file's readings, which run from 2009-06-25 10:00:00 to "
         "2009-06-25 11:10:00"},
        {"ToBeforeTheFile", fridge, pdf, {{"--to", "2009-06-24 10:00"}}, 2, "--to 2009-06-24 10:00:00 lies outside"},
        {"NoTime", fridge, pdf, {{"--to", "noon"}}, 2, "--to must be a date and time"},
        {"OutputInAMissingFolder", fridge, folder_.filePath("no/such/folder/out.pdf"), {}, 1, ""},
        {"OutputIsAFolder", fridge, folder_.path(), {}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Hidden files are listed too, so any leftover from a partly written report would show up
        // as a difference.
        const QStringList before = QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(Make(c.File, c.Output, c.Options), c.Code);
        EXPECT_NE(err_.str().find(c.Message), std::string::npos) << err_.str();
        EXPECT_FALSE(err_.str().empty());
        // A refused report must leave the folder's files as they were.
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
}

// A report that cannot be put in a write-protected folder leaves the one there whole.
TEST_F(Report, WriteProtectedFolderKeepsTheOldReport)
{
    const QString fridge = Write("fridge.txt", kFridge);
    const QString pdf = folder_.filePath("out.pdf");
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    QDir(folder_.path()).mkdir("locked");
    const QString locked = folder_.filePath("locked/out.pdf");
    ASSERT_TRUE(QFile::copy(pdf, locked));
    // Read and search only: nothing can be created, renamed or removed in the folder, though its
    // old file stays readable.
    QFile::setPermissions(folder_.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // An account that bypasses permissions would write anyway, so the test cannot say anything
    // there.
    if (QFileInfo(folder_.filePath("locked")).isWritable())
        GTEST_SKIP() << "running with rights that ignore a folder's permissions";
    // Exit code 1 with a message, and the old bytes must still read back as "kept".
    EXPECT_EQ(Make(fridge, locked), 1);
    EXPECT_FALSE(err_.str().empty());
    QFile back(locked);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "kept");
    // Write permission is restored, so the temporary folder can be removed when the fixture is
    // destroyed.
    QFile::setPermissions(folder_.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
}

// File > "Report...": the visible range of the window, saved where the user says.
class ReportMenu : public Report {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in the base only returns from the base's SetUp, so the skip is checked again
        // here before any app is built.
        Report::SetUp();
        if (IsSkipped())
            return;
        // Settings go as INI into the test's folder, so the app neither reads nor changes the
        // user's real settings.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.filePath("settings"));
        // The app answers through scripted prompts and file dialogs. Its URL opener always reports
        // success, so nothing outside the test opens.
        app_ = std::make_unique<CVantrelGraphApp>(prompter_, files_, [](const QUrl&) { return true; });
        // Built after the app because it is given references to it.
        command_ = std::make_unique<CReportCommand>(*app_, prompter_, files_, clock_);
    }

    CScriptedPrompter prompter_;
    CScriptedFileDialogs files_;
    // The fakes are declared before the app and the command. The members are destroyed in reverse
    // order, so the command and the app go first, while the fakes they refer to still exist.
    std::unique_ptr<CVantrelGraphApp> app_;
    std::unique_ptr<CReportCommand> command_;
};

TEST_F(ReportMenu, ReportsTheVisibleRange)
{
    const QList<QAction*> items = app_->MainFrame().FileMenu()->actions();
    // The report item must sit directly after the Export PDF item in the File menu.
    const qsizetype pdfItem = items.indexOf(app_->MainFrame().ExportPdfAction());
    ASSERT_GE(pdfItem, 0);
    EXPECT_EQ(items.value(pdfItem + 1), command_->Action());
    // The "&" marks "e" as the item's keyboard mnemonic.
    EXPECT_EQ(command_->Action()->text(), "R&eport...");

    // Nothing open: told so, no dialog.
    command_->OnReport();
    // With no document open there is exactly one message, and no file dialog is shown.
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown.front().Text, kReportNeedsOpenFile);
    EXPECT_TRUE(files_.asked.empty());

    ASSERT_TRUE(app_->OpenDocumentFile(Write("fridge.txt", kFridge)));
    // The x range is in seconds from the first reading at 10:00, so 1200 to 3600 reports 10:20 to
    // 11:00, which holds 4 readings.
    app_->MainFrame().View().Chart().SetXRange(20 * 60, 60 * 60);
    const QString pdf = folder_.filePath("chosen.pdf");
    // The answer is queued before the dialog is asked, and the scripted dialog hands it back as
    // the chosen path.
    files_.answers.push_back(pdf);
    // Triggering the action goes the same way as choosing the menu item.
    command_->Action()->trigger();
    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_TRUE(files_.asked.front().Save);
    // The suggested name is the download file's base name followed by " report.pdf".
    EXPECT_EQ(files_.asked.front().Request.InitialName, "fridge report.pdf");
    EXPECT_EQ(files_.asked.front().Request.Title, "Save Report");
    // Success adds no message box. Success is told only in the status bar.
    EXPECT_EQ(prompter_.shown.size(), 1u);
    // Where it went stays in view.
    EXPECT_EQ(app_->MainFrame().statusBar()->currentMessage(), "Report saved as " + pdf);
    ExpectInOrder(PdfLines(pdf), {"Range reported: 2009-06-25 10:20:00 to 2009-06-25 11:00:00", "Readings: 4",
                                  "Report made: 2026-03-04 05:06:07"});
    // A4 is used when the printer set-up has not chosen another size.
    EXPECT_TRUE(Has(Lines(Run("pdfinfo", {pdf})), "Page size: 595 x 842 pts (A4)"));

    // Letter paper where the printer set-up has chosen it.
    app_->Printer().setPageSize(QPageSize(QPageSize::Letter));
    const QString letter = folder_.filePath("letter.pdf");
    files_.answers.push_back(letter);
    // Calling OnReport directly takes the same path as triggering the action.
    command_->OnReport();
    EXPECT_TRUE(Has(Lines(Run("pdfinfo", {letter})), "Page size: 612 x 792 pts (letter)"));
}

// The digest and the serial number a report states belong to the bytes the
// window shows: a file replaced on disk since it was opened lends it neither.
TEST_F(ReportMenu, StatesTheDigestOfTheBytesShownNotOfWhatIsOnDiskNow)
{
    const QString data = Write("fridge.txt", kFridge);
    ASSERT_TRUE(app_->OpenDocumentFile(data));
    // The copy differs only in its serial number, 000000077, so a digest or serial taken from the
    // disk would differ.
    std::string replaced = kFridge;
    replaced.replace(replaced.find("000000042"), 9, "000000077");
    // The file is rewritten in place after it was opened, under the same name.
    Write("fridge.txt", replaced);

    const QString pdf = folder_.filePath("shown.pdf");
    files_.answers.push_back(pdf);
    command_->OnReport();
    const std::vector<std::string> lines = PdfLines(pdf);
    // The digest expected is of kFridge, the bytes as they were when the file was opened.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(kFridge), QCryptographicHash::Sha256).toHex();
    EXPECT_TRUE(Has(lines, "SHA-256: " + digest.toStdString())) << Joined(lines);
    // The serial number, too, must come from the bytes that were opened.
    EXPECT_TRUE(Has(lines, "Serial number: 000000042")) << Joined(lines);
}

} // namespace
