/*
 * Builds the statistics dialog. Each refresh gets one set of figures per trace, either from the
 * Figures callback (a history) or from the document's readings between xMin and xMax. It turns
 * them into a single StatsTable, rewrites that table's time rows in the footer's wording, and
 * fills both the table widget and the tab-separated copy text from it. Refresh runs once in the
 * constructor and again on every activation-energy change. FitToContents runs once, after the
 * first refresh, so the dialog's size follows the first table's contents.
 */
#include "graph_app/statistics_dialog.h"

#include "chart/english_time.h"
#include "download_file/series_data.h"
#include "logger/calendar.h"
#include "readings_stats/readings_stats.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The room a window manager's title bar and borders take around a dialog.
constexpr QSize kWindowManagerFrame(16, 48);

// Times as the chart's footer and read-out give them: "15 June 2009 23:00:00".
QString ShownTime(const CalendarTime& t) { return QString::fromStdString(FormatFooterTime(t)).trimmed(); }

// The table names its times in the files' numeric form; the dialog shows them
// as the window around it does.
void ShowTimesAsTheFooter(StatsTable& table, const std::vector<TraceFigures>& traces)
{
    using TimeOf = std::optional<CalendarTime> (*)(const TraceFigures&);
    // A row whose label matches one of these gets each cell replaced by that trace's time in the
    // same column. A trace with no such time (no readings, or no minimum) gets an empty cell. The
    // labels must match the built table's exactly, or the numeric times stay.
    const std::pair<const char*, TimeOf> timeRows[] = {
        {"From", [](const TraceFigures& t) { return t.First; }},
        {"To", [](const TraceFigures& t) { return t.Last; }},
        {"Minimum at", [](const TraceFigures& t) { return t.Min ? std::optional(t.Min->Time) : std::nullopt; }},
        {"Maximum at", [](const TraceFigures& t) { return t.Max ? std::optional(t.Max->Time) : std::nullopt; }},
    };
    for (StatsTable::Row& row : table.Rows) {
        for (const auto& [label, timeOf] : timeRows) {
            if (row.Label != label)
                continue;
            // Bounded by both sizes, so any cells beyond the traces keep what the table built.
            for (std::size_t i = 0; i < row.Cells.size() && i < traces.size(); ++i) {
                const std::optional<CalendarTime> t = timeOf(traces[i]);
                row.Cells[i] = t ? ShownTime(*t).toStdString() : std::string();
            }
        }
    }
}

} // namespace

// data_ is a reference, so the document must outlive the dialog. form_ is owned once it is added
// to the dialog's layout.
CStatisticsDialog::CStatisticsDialog(const CDownloadData& document, double xMin, double xMax, QWidget* parent,
                                     Figures figures)
    : QDialog(parent), data_(document), xMin_(xMin), xMax_(xMax), figures_(std::move(figures)), form_(new QFormLayout), range_(new QLabel(this)),
      table_(new QTableWidget(this)),
      energy_(new QDoubleSpinBox(this)), copy_(new QPushButton("&Copy", this))
{
    setWindowTitle("Statistics");
    // Range and value are set before the valueChanged connection, so this set-up triggers no
    // Refresh.
    energy_->setRange(kMinActivationEnergy, kMaxActivationEnergy);
    energy_->setDecimals(3);
    energy_->setSuffix(" kJ/mol");
    energy_->setValue(kDefaultActivationEnergy);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);

    form_->addRow("Readings shown:", range_);
    form_->addRow("Activation energy for the mean kinetic temperature:", energy_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(copy_, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Copies the whole table as of the last Refresh, whatever cells are selected.
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text_); });
    connect(energy_, &QDoubleSpinBox::valueChanged, this, [this] { Refresh(); });
    // FitToContents measures the rows and columns, so it must follow the first Refresh.
    Refresh();
    FitToContents();
}

void CStatisticsDialog::FitToContents()
{
    // The whole table without scroll bars where the screen has room for it; a
    // screen too small for it gets the dialog at its free area's size, with
    // the table scrolling inside.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns take their natural widths first, so the sums below are the full table's size.
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    // The natural size is the vertical header plus every column across, and the horizontal header
    // plus every row down, plus the frame on both sides.
    const int frame = 2 * table_->frameWidth();
    int tableWidth = table_->verticalHeader()->sizeHint().width() + frame;
    for (int c = 0; c < table_->columnCount(); ++c)
        tableWidth += table_->columnWidth(c);
    int tableHeight = table_->horizontalHeader()->sizeHint().height() + frame;
    for (int r = 0; r < table_->rowCount(); ++r)
        tableHeight += table_->rowHeight(r);
    // Back to Stretch, so the columns fill whatever width the dialog ends at.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The minimum is raised only so that sizeHint() counts the whole table. It is dropped again at
    // once, so the user can still shrink the dialog.
    table_->setMinimumSize(tableWidth, tableHeight);
    QSize wanted = sizeHint();
    table_->setMinimumSize(0, 0);
    // The free area less the window frame, but never below minimumSizeHint. For example, a wanted
    // 1400×900 on a 1280×1024 free area is bounded to 1264×976 and becomes 1264×900.
    const QSize available = screen()->availableGeometry().size() - kWindowManagerFrame;
    wanted = wanted.boundedTo(available.expandedTo(minimumSizeHint()));
    resize(wanted);
}

void CStatisticsDialog::Refresh()
{
    std::vector<TraceFigures> traces;
    if (figures_) {
        traces = figures_(energy_->value());
        // The range label takes the first trace's first and last times; no traces, or a missing
        // time, gives "none".
        const auto first = traces.empty() ? std::nullopt : traces.front().First;
        const auto last = traces.empty() ? std::nullopt : traces.front().Last;
        range_->setText(first && last ? ShownTime(*first) + " to " + ShownTime(*last) : QString("none"));
    } else {
        const ReadingRange range = ReadingsBetween(data_, xMin_, xMax_);
        // Last below First means no reading falls between xMin and xMax.
        if (range.Last >= range.First) {
            // By the points' own times, which is what the chart shows.
            const auto xs = data_.Primary.Data.Set(CSeriesData::ReadingsSet).XValues();
            // An index maps to its own x value when the readings set has one, else to the index
            // times the interval. TimeAt turns either into a calendar time.
            const auto at = [&](long i) {
                const auto k = static_cast<std::size_t>(i);
                return ShownTime(data_.TimeAt(k < xs.size() ? xs[k] : static_cast<double>(i) * data_.Interval));
            };
            range_->setText(at(range.First) + " to " + at(range.Last));
        } else {
            range_->setText("none");
        }
        traces = ComputeReadingsStats(data_, range, energy_->value());
    }
    // Only a temperature has a mean kinetic temperature (a carbon monoxide or
    // pressure file has none to set the energy of).
    form_->setRowVisible(energy_, std::any_of(traces.begin(), traces.end(), [](const TraceFigures& t) {
                             // The energy row is hidden when no trace has either temperature unit,
                             // including when there are no traces.
                             return t.Units == "\xB0" "C" || t.Units == "\xB0" "F";
                         }));
    // A single table feeds both the copy text and the widget, so the two always agree.
    StatsTable table = BuildStatsTable(traces, energy_->value());
    ShowTimesAsTheFooter(table, traces);
    text_ = QString::fromStdString(StatsTableTabbed(table));

    // clear() drops the old items and header labels; the new counts then size the widget to this
    // table.
    table_->clear();
    table_->setColumnCount(static_cast<int>(table.Columns.size()));
    table_->setRowCount(static_cast<int>(table.Rows.size()));
    QStringList columns;
    for (const std::string& c : table.Columns)
        columns.append(QString::fromStdString(c));
    table_->setHorizontalHeaderLabels(columns);
    QStringList rows;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const StatsTable::Row& row = table.Rows[static_cast<std::size_t>(r)];
        rows.append(QString::fromStdString(row.Label));
        for (int c = 0; c < table_->columnCount(); ++c) {
            // Every row must have a cell for each column.
            auto* item = new QTableWidgetItem(QString::fromStdString(row.Cells[static_cast<std::size_t>(c)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    table_->setVerticalHeaderLabels(rows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}
