// The statistics dialog: the figures of the visible time range of the open
// file, the activation energy to change, and the table copied as text.

#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "graph_app/statistics_dialog.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

const std::string kFile = "Fridge,Time,Celsius(\xB0" "C),High Alarm\r\n"
                          "1,06/25/2009 10:00:00,4.0,8.0\r\n"
                          "2,06/25/2009 10:10:00,9.0,8.0\r\n"
                          "3,06/25/2009 10:20:00,SUSPEND,8.0\r\n"
                          "4,06/25/2009 10:30:00,6.0,8.0\r\n"
                          "5,06/25/2009 10:40:00,10.0,8.0\r\n";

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
    ASSERT_TRUE(ReadDownloadStream(in, static_cast<std::int64_t>(kFile.size()), data, prompter));

    // Readings 2 to 4 (10:10 to 10:30).
    CStatisticsDialog dialog(data, 600, 1800);
    const QTableWidget& table = *dialog.Table();
    ASSERT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "Celsius");
    EXPECT_EQ(Cell(table, "Readings", 0), "2");
    EXPECT_EQ(Cell(table, "Gaps", 0), "1");
    EXPECT_EQ(Cell(table, "Maximum", 0), QString::fromUtf8("9.0 \u00B0C"));
    EXPECT_EQ(Cell(table, "Above High Alarm: time", 0), "00:10:00");
    EXPECT_EQ(Cell(table, "Above High Alarm: share", 0), "50.0 %");

    dialog.ActivationEnergy()->setValue(60);
    EXPECT_NE(Cell(table, "Mean kinetic temperature (60.000 kJ/mol)", 0), "<no row>");

    dialog.CopyButton()->click();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, dialog.TableText());
    EXPECT_TRUE(copied.startsWith("Figure\tCelsius\n"));
    EXPECT_TRUE(copied.contains("\nReadings\t2\n"));
}

} // namespace
