// The statistics dialog: the figures of the visible time range of the open
// file, the activation energy to change, and the table copied as text.

#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "graph_app/statistics_dialog.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Reads small downloads through ReadDownloadStream and checks CStatisticsDialog's table, labels,
// sizing and activation-energy control. Each dialog is built from the parsed data and a range
// given in seconds after the first reading, and Cell looks a figure up by its row header. kFile
// has five readings ten minutes apart, the third of them suspended, all with a high alarm of 8.0.
const std::string kFile = "Fridge,Time,Celsius(\xB0" "C),High Alarm\r\n"
                          "1,06/25/2009 10:00:00,4.0,8.0\r\n"
                          "2,06/25/2009 10:10:00,9.0,8.0\r\n"
                          "3,06/25/2009 10:20:00,SUSPEND,8.0\r\n"
                          "4,06/25/2009 10:30:00,6.0,8.0\r\n"
                          "5,06/25/2009 10:40:00,10.0,8.0\r\n";

// Returns the text in the given column of the first row whose header matches, or "<no row>" when
// none does, so a test can check that a row exists by comparing against that marker.
QString Cell(const QTableWidget& table, const QString& row, int column)
{
    for (int r = 0; r < table.rowCount(); ++r)
        if (table.verticalHeaderItem(r)->text() == row)
            return table.item(r, column)->text();
    return "<no row>";
}

TEST(StatisticsDialog, ShowsTheVisibleRangesFiguresAndCopiesThem)
{
    std::istringstream in(kFile);
    CDownloadData data;
    CScriptedPrompter prompter;
    // The reader takes the stream's size as a 64-bit count.
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(kFile.size()), data, prompter));

    // Readings 2 to 4 (10:10 to 10:30).
    CStatisticsDialog dialog(data, 600, 1800);
    const QTableWidget& table = *dialog.Table();
    ASSERT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "Celsius");
    EXPECT_EQ(Cell(table, "Readings", 0), "2");
    EXPECT_EQ(Cell(table, "Gaps", 0), "1");
    EXPECT_EQ(Cell(table, "Maximum", 0), QString::fromUtf8("9.0 \u00B0C"));
    // Only reading 2, 9.0, is above the 8.0 alarm; 10 minutes of the range's 20 give the 50.0 %
    // share below.
    EXPECT_EQ(Cell(table, "Above High Alarm: time", 0), "00:10:00");
    EXPECT_EQ(Cell(table, "Above High Alarm: share", 0), "50.0 %");

    dialog.ActivationEnergy()->setValue(60);
    // A new activation energy adds a row whose name shows it with three decimals.
    EXPECT_NE(Cell(table, "Mean kinetic temperature (60.000 kJ/mol)", 0), "<no row>");

    dialog.CopyButton()->click();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, dialog.TableText());
    // The copied text is tab-separated with newline line ends, headed by "Figure" and the column
    // names.
    EXPECT_TRUE(copied.startsWith("Figure\tCelsius\n"));
    EXPECT_TRUE(copied.contains("\nReadings\t2\n"));
}

// Times read as the chart's footer gives them, and the dialog opens large
// enough for its whole table where the screen has room, inside the screen.
TEST(StatisticsDialog, ShowsTimesAsTheFooterAndFitsItsTable)
{
    // A temperature, humidity and dew point file whose three readings run an hour apart across
    // midnight.
    const std::string file = "Store 7,Time,Celsius(\xB0" "C),High Alarm,Low Alarm,Humidity(%rh),High Alarm rh,"
                             "Low Alarm rh,dew point(\xB0" "C)\r\n"
                             "1,06/15/2009 22:00:00,4.0,8.0,2.0,50.0,80.0,20.0,-5.0\r\n"
                             "2,06/15/2009 23:00:00,9.0,8.0,2.0,55.0,80.0,20.0,0.5\r\n"
                             "3,06/16/2009 00:00:00,1.0,8.0,2.0,85.0,80.0,20.0,-1.0\r\n";
    std::istringstream in(file);
    CDownloadData data;
    CScriptedPrompter prompter;
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(file.size()), data, prompter));

    // 0 to 7200 s covers 22:00 to 00:00 of the next day.
    CStatisticsDialog dialog(data, 0, 7200);
    const QTableWidget& table = *dialog.Table();
    EXPECT_EQ(Cell(table, "From", 0), "15 June 2009 22:00:00");
    EXPECT_EQ(Cell(table, "Maximum at", 0), "15 June 2009 23:00:00");
    // Column 2 is the third column of the table.
    EXPECT_EQ(Cell(table, "To", 2), "16 June 2009 00:00:00");
    // A tab follows the first column's time, since more columns come after it.
    EXPECT_TRUE(dialog.TableText().contains("\nMinimum at\t16 June 2009 00:00:00\t"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains("15 June 2009 22:00:00 to 16 June 2009 00:00:00")) << labels.join(" | ").toStdString();

    // Showing and processing events gives the dialog its real geometry on a screen.
    dialog.show();
    QApplication::processEvents();
    const QRect available = dialog.screen()->availableGeometry();
    // The whole frame, title bar included, must lie inside the screen's available area.
    EXPECT_TRUE(available.contains(dialog.frameGeometry()));
    // Only where the dialog stayed 48 pixels short of the screen's height must the table need no
    // vertical scrolling.
    if (dialog.height() < available.height() - 48) {
        EXPECT_EQ(table.verticalScrollBar()->maximum(), 0);
    }
    // Likewise for width, with a 16 pixel margin.
    if (dialog.width() < available.width() - 16) {
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
        // No cell's text is cut short.
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                EXPECT_GE(table.columnWidth(c), table.fontMetrics().horizontalAdvance(table.item(r, c)->text()))
                    << r << ", " << c;
    }
}

// The activation energy is offered only where a temperature is shown: a
// carbon monoxide or pressure file has no mean kinetic temperature.
TEST(StatisticsDialog, OffersTheActivationEnergyOnlyForATemperature)
{
    // One download file with the name printed on failure and whether the activation energy should
    // be offered.
    struct Case {
        const char* Name;
        std::string File;
        bool Offered;
    };
    const Case cases[] = {
        {"temperature", kFile, true},
        {"temperature and humidity",
         "Store,Time,Celsius(\xB0" "C),Humidity(%rh),dew point(\xB0" "C)\r\n1,06/25/2009 10:00:00,20.0,50.0,9.3\r\n"
         "2,06/25/2009 10:05:00,20.0,55.0,10.7\r\n",
         true},
        {"carbon monoxide",
         "Garage,Time,CO(ppm),High Alarm,Warning Level,Serial Number,Sensor Life Expiry,Overrange Exposure\r\n"
         "1,06/25/2009 10:00:00,0.0,1001.0,35.0,000000777,06/24/2011,No\r\n"
         "2,06/25/2009 10:01:00,40.5,1001.0,35.0\r\n",
         false},
        {"pressure",
         "PA -300 - + 300,Time,PA -300 - + 300(Pa),High Alarm,Serial Number\r\n"
         "1,06/25/2009 10:00:00,12.0,250.0,000000005\r\n",
         false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.File);
        CDownloadData data;
        CScriptedPrompter prompter;
        ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(c.File.size()), data, prompter)) << c.Name;
        // The range runs from the first reading to the last, so the whole file counts.
        CStatisticsDialog dialog(data, 0, data.LastX());
        // isVisibleTo checks visibility relative to the dialog, which works without showing it.
        EXPECT_EQ(dialog.ActivationEnergy()->isVisibleTo(&dialog), c.Offered) << c.Name;
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisibleTo(&dialog))
                labels.append(label->text());
        EXPECT_EQ(labels.contains("Activation energy for the mean kinetic temperature:"), c.Offered) << c.Name;
    }
}

} // namespace
