#include "graph_app/history_open_dialog.h"

#include "graph_app/archive_texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIndexRole = Qt::UserRole;
constexpr char kTimeHint[] = "YYYY-MM-DD HH:MM";

QString Text(const std::string& text) { return QString::fromStdString(text); }

// "From": none for an empty field; false when the text is no time.
bool ReadTime(const QLineEdit* field, const char* name, std::optional<CalendarTime>& time, QString& problem)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return true;
    time = ParseIsoDateTime(text.toStdString());
    if (!time)
        problem = QString("%1 must be a date and time such as \"2026-06-15 14:30\", not \"%2\".").arg(name, text);
    return time.has_value();
}

} // namespace

CHistoryOpenDialog::CHistoryOpenDialog(const QString& archiveName, std::vector<ArchiveLogger> loggers, QWidget* parent)
    : QDialog(parent), loggers_(std::move(loggers)), loggerList_(new QTreeWidget(this)), from_(new QLineEdit(this)),
      to_(new QLineEdit(this)), problem_(new QLabel(this))
{
    setWindowTitle("Open Logger History");
    loggerList_->setHeaderLabels({"Serial Number", "Name", "Model", "Downloads", "Last Download"});
    loggerList_->setRootIsDecorated(false);
    loggerList_->setUniformRowHeights(true);
    loggerList_->setAllColumnsShowFocus(true);
    loggerList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (std::size_t i = 0; i < loggers_.size(); ++i) {
        const ArchiveLogger& l = loggers_[i];
        auto* item = new QTreeWidgetItem(loggerList_, {SerialText(l.SerialNumber), Text(l.LoggerName), ModelText(l),
                                                       QString::number(l.Downloads), LocalTimeText(l.LastDownloadAt)});
        item->setData(0, kIndexRole, static_cast<int>(i));
    }
    loggerList_->sortItems(0, Qt::AscendingOrder);
    if (loggerList_->topLevelItemCount() > 0)
        loggerList_->setCurrentItem(loggerList_->topLevelItem(0));

    from_->setPlaceholderText(QString(kTimeHint) + " (empty: from the first reading)");
    to_->setPlaceholderText(QString(kTimeHint) + " (empty: to the last reading)");
    problem_->setWordWrap(true);
    problem_->setVisible(false);
    auto* period = new QFormLayout;
    period->addRow("&From:", from_);
    period->addRow("&To:", to_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    open_ = buttons->button(QDialogButtonBox::Open);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(loggerList_, &QTreeWidget::currentItemChanged, this,
            [this] { open_->setEnabled(loggerList_->currentItem() != nullptr); });
    connect(loggerList_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    open_->setEnabled(loggerList_->currentItem() != nullptr);

    auto* layout = new QVBoxLayout(this);
    auto* place = new QLabel("Archive: " + archiveName, this);
    place->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(place);
    if (loggers_.empty())
        layout->addWidget(new QLabel("The archive holds no downloads yet.", this));
    layout->addWidget(loggerList_, 1);
    layout->addLayout(period);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    resize(640, 420);
}

std::optional<HistoryRequest> CHistoryOpenDialog::Check(QString& problem) const
{
    const QTreeWidgetItem* current = loggerList_->currentItem();
    if (current == nullptr) {
        problem = "Choose a logger.";
        return std::nullopt;
    }
    HistoryRequest request;
    request.SerialNumber = loggers_[static_cast<std::size_t>(current->data(0, kIndexRole).toInt())].SerialNumber;
    if (!ReadTime(from_, "From", request.From, problem) || !ReadTime(to_, "To", request.To, problem))
        return std::nullopt;
    if (request.From && request.To && *request.From > *request.To) {
        problem = "From must not be later than To.";
        return std::nullopt;
    }
    return request;
}

std::optional<HistoryRequest> CHistoryOpenDialog::Request() const
{
    QString problem;
    return Check(problem);
}

QString CHistoryOpenDialog::LoggerName() const
{
    const QTreeWidgetItem* current = loggerList_->currentItem();
    return current == nullptr ? QString() : current->text(1);
}

QString CHistoryOpenDialog::Problem() const { return problem_->isHidden() ? QString() : problem_->text(); }

void CHistoryOpenDialog::accept()
{
    // A period that is no period is said in the dialog, which stays open to mend it.
    QString problem;
    if (!Check(problem)) {
        problem_->setText(problem);
        problem_->setVisible(true);
        return;
    }
    QDialog::accept();
}
