#include "graph_app/statistics_dialog.h"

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
#include <QTableWidget>
#include <QVBoxLayout>

CStatisticsDialog::CStatisticsDialog(const CDownloadData& document, double xMin, double xMax, QWidget* parent)
    : QDialog(parent), data_(document), xMin_(xMin), xMax_(xMax), range_(new QLabel(this)), table_(new QTableWidget(this)),
      energy_(new QDoubleSpinBox(this)), copy_(new QPushButton("&Copy", this))
{
    setWindowTitle("Statistics");
    energy_->setRange(kMinActivationEnergy, kMaxActivationEnergy);
    energy_->setDecimals(3);
    energy_->setSuffix(" kJ/mol");
    energy_->setValue(kDefaultActivationEnergy);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);

    auto* form = new QFormLayout;
    form->addRow("Readings shown:", range_);
    form->addRow("Activation energy for the mean kinetic temperature:", energy_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(copy_, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text_); });
    connect(energy_, &QDoubleSpinBox::valueChanged, this, [this] { Refresh(); });
    Refresh();
    resize(760, 520);
}

void CStatisticsDialog::Refresh()
{
    const ReadingRange range = ReadingsBetween(data_, xMin_, xMax_);
    if (range.Last >= range.First) {
        const auto at = [&](long i) {
            return QString::fromStdString(FormatIsoTimeStamp(data_.TimeAt(static_cast<double>(i) * data_.Interval)));
        };
        range_->setText(at(range.First) + " to " + at(range.Last));
    } else {
        range_->setText("none");
    }
    const StatsTable table = BuildStatsTable(ComputeReadingsStats(data_, range, energy_->value()), energy_->value());
    text_ = QString::fromStdString(StatsTableTabbed(table));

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
            auto* item = new QTableWidgetItem(QString::fromStdString(row.Cells[static_cast<std::size_t>(c)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    table_->setVerticalHeaderLabels(rows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}
