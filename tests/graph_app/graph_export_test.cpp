// "VantrelGraph --export": the chart of a file as a 1024 x 768 picture, made
// without a display; a rejected file gives the reader's message and no picture.

#include "graph_app/graph_export.h"
#include "graph_app/graph_test_files.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// The program itself, with no display and no platform chosen for it.
TEST_F(GraphExport, ProgramExportsWithoutADisplay)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    const QString picture = folder_.filePath("out.png");
    program.start(VANTREL_GRAPH_PROGRAM, {"--export", picture, Write("Fridge.txt", kFile)});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(QImage(picture).size(), QSize(1024, 768));

    program.start(VANTREL_GRAPH_PROGRAM, {"--export", picture, Write("Broken.txt", "x\r\n")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("The File contains invaild data."));

    // The usage needs no display either; it once aborted looking for one.
    program.start(VANTREL_GRAPH_PROGRAM, {"--help"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("--export"));
}

} // namespace
