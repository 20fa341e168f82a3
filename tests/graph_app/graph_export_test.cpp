// "VantrelGraph --export": the chart of a file as a 1024 x 768 picture, made
// without a display; a rejected file gives the reader's message and no picture.

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "graph_app/graph_export.h"
#include "graph_app/graph_test_files.h"
#include "graph_app/png_encoder.h"
#include "support/scripted_prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

const std::string kFile = "Fridge,Time,Celsius(\xB0" "C),High Alarm,Serial Number\r\n"
                          "1,06/25/2009 10:00:00,4.5,8.0,000000042\r\n"
                          "2,06/25/2009 10:10:00,5.0,8.0\r\n"
                          "3,06/25/2009 10:20:00,SUSPEND,8.0\r\n"
                          "4,06/25/2009 10:30:00,6.0,8.0\r\n";

class GraphExport : public ::testing::Test {
protected:
    QString Write(const QString& name, const std::string& bytes) { return WriteTestFile(folder_, name, bytes); }

    QTemporaryDir folder_;
};

int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    return red;
}

TEST_F(GraphExport, DrawsTheChartIntoAPicture)
{
    const QString picture = folder_.filePath("fridge.png");
    std::ostringstream err;
    ASSERT_EQ(ExportGraphPicture(picture, Write("Fridge.txt", kFile), err), 0) << err.str();
    EXPECT_TRUE(err.str().empty());
    const QImage image(picture, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1024, 768));
    EXPECT_GT(RedPixels(image), 100); // the readings and the alarm line
}

// The picture is drawn while the file is still being read (the empty chart
// first), so what it shows must still be exactly what the window shows.
TEST_F(GraphExport, PictureIsWhatTheWindowShows)
{
    std::string file = "Store 7,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm,Low Alarm,"
                       "dew point(\xB0" "C),Serial Number\r\n";
    for (int i = 0; i < 300; ++i)
        file += std::to_string(i + 1) + ",06/25/2009 " + (i / 60 < 10 ? "0" : "") + std::to_string(i / 60) + ":" +
                (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + ":00," + std::to_string(20 + i % 7) +
                ".5,25.0,15.0," + std::to_string(40 + i % 13) + ".0,60.0,30.0," + (i == 150 ? "Error" : "9.8") +
                "\r\n";
    const QString path = Write("Store.txt", file);
    const QString picture = folder_.filePath("store.png");
    std::ostringstream err;
    ASSERT_EQ(ExportGraphPicture(picture, path, err), 0) << err.str();

    CDownloadData data;
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadDownloadFile(std::filesystem::path(path.toStdString()), data, prompter));
    CVantrelGraphView window;
    window.resize(1024, 768);
    window.show();
    window.OnInitialUpdate(data);
    const QImage shown = window.Chart().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QImage(picture, "PNG").convertToFormat(QImage::Format_RGB32), shown);
}

TEST_F(GraphExport, PdfNameGivesThePrintedPageAsAVectorPdf)
{
    const QString pdf = folder_.filePath("fridge.pdf");
    std::ostringstream err;
    ASSERT_EQ(ExportGraphPicture(pdf, Write("Fridge.txt", kFile), err), 0) << err.str();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

// The SVG is the picture's chart drawn as vectors: its size, its texts and
// its red traces, no embedded image.
TEST_F(GraphExport, SvgNameGivesTheChartAsAVectorPicture)
{
    const QString svg = folder_.filePath("fridge.SVG");
    std::ostringstream err;
    ASSERT_EQ(ExportGraphPicture(svg, Write("Fridge.txt", kFile), err), 0) << err.str();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("<svg"));
    EXPECT_TRUE(bytes.contains("viewBox=\"0 0 1024 768\""));
    EXPECT_TRUE(bytes.contains(">Fridge<"));
    EXPECT_TRUE(bytes.contains("#ff0000"));
    EXPECT_FALSE(bytes.contains("<image"));
}

// Only .png, .pdf and .svg name a format: anything else is a wrong command
// line, told so, with nothing written, not PNG bytes under another name.
TEST_F(GraphExport, OtherNamesAreRefused)
{
    const QString data = Write("Fridge.txt", kFile);
    for (const char* name : {"chart.jpg", "chart", "chart.png.bak", "chart.svgz", "chart."}) {
        const QString out = folder_.filePath(name);
        std::ostringstream err;
        EXPECT_EQ(ExportGraphPicture(out, data, err), 2) << name;
        EXPECT_EQ(err.str(), "OUT must end in .png, .pdf or .svg\n") << name;
        EXPECT_FALSE(QFile::exists(out)) << name;
    }
    EXPECT_EQ(ExportFormatOf("a.PNG"), ExportFormat::Png);
    EXPECT_EQ(ExportFormatOf("a.Pdf"), ExportFormat::Pdf);
    EXPECT_EQ(ExportFormatOf("dir.svg/a.svg"), ExportFormat::Svg);
}

TEST_F(GraphExport, RejectedFileGivesTheMessageAndNoPicture)
{
    const QString picture = folder_.filePath("broken.png");
    std::ostringstream err;
    EXPECT_EQ(ExportGraphPicture(picture, Write("Broken.txt", "Fridge,Time\r\n"), err), 1);
    EXPECT_EQ(err.str(), "The File contains invaild data.\n");
    EXPECT_FALSE(QFile::exists(picture));

    std::ostringstream missing;
    EXPECT_EQ(ExportGraphPicture(picture, folder_.filePath("gone.txt"), missing), 1);
    EXPECT_EQ(missing.str(), "Unable to open the file.\n");
}

TEST_F(GraphExport, PictureThatCannotBeSavedIsAnError)
{
    std::ostringstream err;
    EXPECT_EQ(ExportGraphPicture(folder_.filePath("no/such/folder/x.png"), Write("Fridge.txt", kFile), err), 1);
    EXPECT_FALSE(err.str().empty());
}

// Every pixel comes back as it was, whatever the picture's format and width (a
// row of an odd width ends inside a word of the picture's memory).
TEST(PngEncoder, KeepsEveryPixel)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888})
        for (const QSize size : {QSize(64, 48), QSize(33, 7), QSize(1, 1)}) {
            QImage original(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    original.setPixel(x, y, qRgb(x * 4, 255 - y * 5, (x * 37 + y * 11) & 255));
            const std::optional<std::string> png = EncodePng(original.convertToFormat(format));
            ASSERT_TRUE(png) << format;
            const QImage decoded = QImage::fromData(QByteArray::fromStdString(*png), "PNG");
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), original)
                << "format " << format << ", " << size.width() << " x " << size.height();
        }
    EXPECT_FALSE(EncodePng(QImage()));
}

// The program itself, with no display and no platform chosen for it.
TEST_F(GraphExport, ProgramExportsWithoutADisplay)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    // As a timer job runs it, without a desktop session.
    environment.remove("XDG_RUNTIME_DIR");
    program.setProcessEnvironment(environment);
    const QString picture = folder_.filePath("out.png");
    program.start(VANTREL_GRAPH_PROGRAM, {"--export", picture, Write("Fridge.txt", kFile)});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    // Nothing said: a job mails whatever it prints to its owner.
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
    EXPECT_EQ(QImage(picture).size(), QSize(1024, 768));
    const QString reportPdf = folder_.filePath("fridge report.pdf");
    program.start(VANTREL_GRAPH_PROGRAM, {"--report", reportPdf, Write("Fridge.txt", kFile)});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
    EXPECT_TRUE(QFileInfo(reportPdf).size() > 0);

    const QString unwritten = folder_.filePath("broken.png");
    program.start(VANTREL_GRAPH_PROGRAM, {"--export", unwritten, Write("Broken.txt", "x\r\n")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("The File contains invaild data."));
    EXPECT_FALSE(QFile::exists(unwritten));

    // A name of no format: a wrong command line, naming the three.
    const QString jpeg = folder_.filePath("out.jpg");
    program.start(VANTREL_GRAPH_PROGRAM, {"--export", jpeg, Write("Fridge.txt", kFile)});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains(".png, .pdf or .svg"));
    EXPECT_FALSE(QFile::exists(jpeg));

    // An existing OUT is replaced only with --force, as the command-line tool does.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray firstPicture = bytesOf(picture);
    ASSERT_FALSE(firstPicture.isEmpty());
    program.start(VANTREL_GRAPH_PROGRAM, {"--export", picture, Write("Fridge.txt", kFile)});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("already exists; add --force to replace it"));
    EXPECT_EQ(bytesOf(picture), firstPicture);
    program.start(VANTREL_GRAPH_PROGRAM, {"--export", picture, "--force", Write("Fridge.txt", kFile)});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    // A wrong command line is exit status 2, with the usage; no file is written.
    struct Wrong {
        QStringList Args;
        const char* Says;
    };
    const QString report = folder_.filePath("report.txt");
    for (const Wrong& w : {Wrong{{"--bogus"}, "bogus"},
                           Wrong{{"--report", report, Write("Fridge.txt", kFile)}, ".pdf"},
                           Wrong{{"--force", Write("Fridge.txt", kFile)}, "--force"},
                           Wrong{{"--title", "T", Write("Fridge.txt", kFile)}, "--report"}}) {
        program.start(VANTREL_GRAPH_PROGRAM, w.Args);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 2) << w.Args.join(' ').toStdString();
        const QByteArray said = program.readAllStandardError();
        EXPECT_TRUE(said.contains(w.Says)) << said.toStdString();
        EXPECT_TRUE(said.contains("usage: VantrelGraph")) << said.toStdString();
    }
    EXPECT_FALSE(QFile::exists(report));

    program.start(VANTREL_GRAPH_PROGRAM, {"--version"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput(), "VantrelGraph 5.01\n");

    // The usage needs no display either; it once aborted looking for one.
    program.start(VANTREL_GRAPH_PROGRAM, {"--help"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("--export"));
}

} // namespace
