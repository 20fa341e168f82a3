#include "graph_app/archive_open_dialog.h"

#include "graph_app/archive_texts.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIndexRole = Qt::UserRole;
constexpr int kSortRole = Qt::UserRole + 1;

enum LoggerColumn { kSerialColumn, kNameColumn, kModelColumn, kDownloadsColumn, kLastDownloadColumn, kLoggerFoundColumn };
enum DownloadColumn {
    kFirstColumn,
    kLastColumn,
    kReadingsColumn,
    kExcursionsColumn,
    kAddedColumn,
    kByColumn,
    kDownloadFoundColumn
};

// A row that sorts by its column's sort key where it has one (numbers and
// times), else by the text shown.
class CSortedItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortRole);
        const QVariant theirs = other.data(column, kSortRole);
        if (mine.isValid() && theirs.isValid())
            return mine.toLongLong() < theirs.toLongLong();
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A reading's time as the file's own wall clock has it, in the user's locale.
QString ReadingTimeText(const std::string& isoTime)
{
    const QDateTime t = QDateTime::fromString(Text(isoTime), "yyyy-MM-dd HH:mm:ss");
    if (!t.isValid())
        return Text(isoTime);
    const QLocale locale;
    return locale.toString(t.date(), QLocale::ShortFormat) + ' ' + locale.toString(t.time(), QLocale::ShortFormat);
}

qint64 ReadingTimeKey(const std::string& isoTime)
{
    // The text sorts as the time it names; kept as a number for the item's sort key.
    QString digits = Text(isoTime);
    digits.remove(QChar('-')).remove(QChar(' ')).remove(QChar(':'));
    return digits.toLongLong();
}

// A text someone typed, on one line: control characters written out.
QString Shown(const std::string& utf8)
{
    QString out;
    for (const QChar c : Text(utf8)) {
        if (c == u'\n')
            out += "\\n";
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QString("\\x%1").arg(static_cast<int>(c.unicode()), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

// A text of a row the filter looks in, and whether the row shows it.
struct SearchedText {
    QString Label;
    QString Value;
    bool Shown;
};

// The field the text is part of: one the row shows before one it does not.
const SearchedText* FieldWith(const QString& text, const std::vector<SearchedText>& fields)
{
    const SearchedText* hidden = nullptr;
    for (const SearchedText& f : fields) {
        if (!f.Value.contains(text, Qt::CaseInsensitive))
            continue;
        if (f.Shown)
            return &f;
        if (hidden == nullptr)
            hidden = &f;
    }
    return hidden;
}

std::vector<SearchedText> DownloadFields(const ArchiveEntry& e)
{
    return {{"first reading", ReadingTimeText(e.FirstReading), true},
            {"last reading", ReadingTimeText(e.LastReading), true},
            {"downloaded", LocalTimeText(e.Origin.At), true},
            {"by", Text(e.Origin.User) + '@' + Text(e.Origin.Computer), true},
            // As the file and the tool write them.
            {"first reading", Text(e.FirstReading), false},
            {"last reading", Text(e.LastReading), false},
            {"file name", Text(e.FileName), false},
            {"logger name", Text(e.LoggerName), false}};
}

QTreeWidget* MakeList(const QStringList& headers, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(true);
    return list;
}

void SetNumber(QTreeWidgetItem* item, int column, qint64 value)
{
    item->setText(column, QLocale().toString(value));
    item->setData(column, kSortRole, value);
    item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

CArchiveOpenDialog::CArchiveOpenDialog(const QString& archiveName, std::vector<ArchiveLogger> loggers,
                                       std::vector<ArchiveEntry> entries, QWidget* parent)
    : QDialog(parent), loggers_(std::move(loggers)), entries_(std::move(entries)),
      place_(new QLabel("Archive: " + archiveName, this)), filter_(new QLineEdit(this)),
      loggerList_(MakeList({"Serial Number", "Name", "Model", "Downloads", "Last Download", "Found In"}, this)),
      downloadList_(
          MakeList({"First Reading", "Last Reading", "Readings", "Excursions", "Downloaded", "By", "Found In"}, this)),
      buttons_(new QDialogButtonBox(this))
{
    setWindowTitle("Open from Archive");
    place_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place_->setWordWrap(true);
    filter_->setPlaceholderText("Serial number, name, model, date or user");
    filter_->setClearButtonEnabled(true);
    open_ = buttons_->addButton("Open", QDialogButtonBox::AcceptRole);
    buttons_->addButton(QDialogButtonBox::Cancel);
    open_->setDefault(true);

    auto* filterLabel = new QLabel("&Filter:", this);
    filterLabel->setBuddy(filter_);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    auto* loggersLabel = new QLabel("&Loggers:", this);
    loggersLabel->setBuddy(loggerList_);
    auto* downloadsLabel = new QLabel("&Downloads of the selected logger:", this);
    downloadsLabel->setBuddy(downloadList_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(place_);
    layout->addLayout(filterRow);
    layout->addWidget(loggersLabel);
    layout->addWidget(loggerList_, 2);
    layout->addWidget(downloadsLabel);
    layout->addWidget(downloadList_, 3);
    layout->addWidget(buttons_);

    connect(filter_, &QLineEdit::textChanged, this, [this] { ShowLoggers(); });
    connect(loggerList_, &QTreeWidget::currentItemChanged, this, [this] { ShowDownloads(); });
    connect(downloadList_, &QTreeWidget::currentItemChanged, this, [this] { open_->setEnabled(Openable()); });
    connect(downloadList_, &QTreeWidget::itemActivated, this, [this] {
        if (Openable())
            accept();
    });
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (Openable())
            accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (loggers_.empty())
        place_->setText(place_->text() + "\nThe archive holds no downloads yet; each download saved from now on is added.");
    loggerList_->sortItems(kSerialColumn, Qt::AscendingOrder);
    // A logger's downloads in the order of their readings, the latest first.
    downloadList_->sortItems(kFirstColumn, Qt::DescendingOrder);
    ShowLoggers();
    resize(860, 560);
    filter_->setFocus();
}

QString CArchiveOpenDialog::DownloadTitle(const ArchiveEntry& entry)
{
    // Times as the file states them, not in the locale's form: the title also
    // names the PDF a user exports, and a locale's date may hold a slash.
    QStringList parts;
    if (!entry.LoggerName.empty())
        parts.append(Text(entry.LoggerName));
    if (!entry.SerialNumber.empty())
        parts.append('(' + Text(entry.SerialNumber) + ')');
    parts.append(Text(entry.FirstReading).left(16) + " to " + Text(entry.LastReading).left(16));
    return parts.join(' ');
}

QString CArchiveOpenDialog::FilterText() const { return filter_->text().trimmed(); }

std::optional<QString> CArchiveOpenDialog::DownloadFoundIn(const ArchiveEntry& entry, const QString& text) const
{
    const std::vector<SearchedText> fields = DownloadFields(entry);
    const SearchedText* found = FieldWith(text, fields);
    if (found == nullptr)
        return std::nullopt;
    return found->Shown ? QString() : found->Label + ": " + found->Value;
}

std::optional<QString> CArchiveOpenDialog::LoggerFoundIn(const ArchiveLogger& logger, const QString& text) const
{
    // The row shows the name and model of the logger's latest download.
    const std::vector<SearchedText> fields{{"serial number", SerialText(logger.SerialNumber), true},
                                          {"name", Text(logger.LoggerName), true},
                                          {"model", ModelText(logger), true},
                                          {"last download", LocalTimeText(logger.LastDownloadAt), true},
                                          {"type", Text(logger.LoggerType), false}};
    if (const SearchedText* found = FieldWith(text, fields))
        return found->Shown ? QString() : found->Label + ": " + found->Value;
    // Found through one of its downloads, which the row does not show.
    for (const ArchiveEntry& e : entries_) {
        if (e.SerialNumber != logger.SerialNumber)
            continue;
        const std::vector<SearchedText> own = DownloadFields(e);
        if (const SearchedText* found = FieldWith(text, own))
            return "a download's " + found->Label + ": " + found->Value;
    }
    return std::nullopt;
}

bool CArchiveOpenDialog::Openable() const
{
    const std::optional<ArchiveEntry> selected = SelectedDownload();
    return selected && !unopenable_.contains(selected->Id);
}

void CArchiveOpenDialog::MarkRow(QTreeWidgetItem* item, const QString& reason) const
{
    const QString tip = "This download cannot be opened: " + reason;
    item->setIcon(kFirstColumn, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    for (int c = 0; c < downloadList_->columnCount(); ++c) {
        item->setToolTip(c, tip);
        item->setForeground(c, palette().brush(QPalette::Disabled, QPalette::Text));
    }
    item->setText(kDownloadFoundColumn, "damaged");
}

void CArchiveOpenDialog::MarkUnopenable(std::int64_t entryId, const QString& reason)
{
    unopenable_[entryId] = reason;
    for (int i = 0; i < downloadList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = downloadList_->topLevelItem(i);
        if (entries_[static_cast<std::size_t>(item->data(kFirstColumn, kIndexRole).toInt())].Id == entryId)
            MarkRow(item, reason);
    }
    downloadList_->setColumnHidden(kDownloadFoundColumn, false);
    for (int c = 0; c < downloadList_->columnCount(); ++c)
        downloadList_->resizeColumnToContents(c);
    open_->setEnabled(Openable());
}

void CArchiveOpenDialog::ShowLoggers()
{
    const QString text = FilterText();
    const QTreeWidgetItem* current = loggerList_->currentItem();
    const int wasShown = current != nullptr ? current->data(kSerialColumn, kIndexRole).toInt() : -1;

    const QSignalBlocker quiet(loggerList_);
    loggerList_->setSortingEnabled(false);
    loggerList_->clear();
    QTreeWidgetItem* select = nullptr;
    bool anyFoundUnseen = false;
    for (std::size_t i = 0; i < loggers_.size(); ++i) {
        const ArchiveLogger& l = loggers_[i];
        const std::optional<QString> found = text.isEmpty() ? QString() : LoggerFoundIn(l, text);
        if (!found)
            continue;
        auto* item = new CSortedItem(loggerList_);
        item->setText(kLoggerFoundColumn, *found);
        anyFoundUnseen = anyFoundUnseen || !found->isEmpty();
        item->setData(kSerialColumn, kIndexRole, static_cast<int>(i));
        item->setText(kSerialColumn, SerialText(l.SerialNumber));
        item->setText(kNameColumn, Text(l.LoggerName));
        item->setText(kModelColumn, ModelText(l));
        SetNumber(item, kDownloadsColumn, l.Downloads);
        item->setText(kLastDownloadColumn, LocalTimeText(l.LastDownloadAt));
        item->setData(kLastDownloadColumn, kSortRole, static_cast<qint64>(l.LastDownloadAt));
        if (static_cast<int>(i) == wasShown)
            select = item;
    }
    loggerList_->setSortingEnabled(true);
    loggerList_->setColumnHidden(kLoggerFoundColumn, !anyFoundUnseen);
    if (select == nullptr)
        select = loggerList_->topLevelItem(0);
    loggerList_->setCurrentItem(select);
    for (int c = 0; c < loggerList_->columnCount(); ++c)
        loggerList_->resizeColumnToContents(c);
    ShowDownloads();
}

void CArchiveOpenDialog::ShowDownloads()
{
    const QSignalBlocker quiet(downloadList_);
    downloadList_->setSortingEnabled(false);
    downloadList_->clear();
    bool anyNote = false;
    const QTreeWidgetItem* current = loggerList_->currentItem();
    if (current != nullptr) {
        const ArchiveLogger& l = loggers_[static_cast<std::size_t>(current->data(kSerialColumn, kIndexRole).toInt())];
        const QString text = FilterText();
        // A logger found by its own fields shows all its downloads; one found
        // through some of them, only those.
        const std::optional<QString> loggerFound = text.isEmpty() ? QString() : LoggerFoundIn(l, text);
        const bool all = loggerFound && !loggerFound->startsWith("a download's ");
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const ArchiveEntry& e = entries_[i];
            if (e.SerialNumber != l.SerialNumber)
                continue;
            const std::optional<QString> found = all ? QString() : DownloadFoundIn(e, text);
            if (!found)
                continue;
            auto* item = new CSortedItem(downloadList_);
            item->setText(kDownloadFoundColumn, *found);
            anyNote = anyNote || !found->isEmpty();
            item->setData(kFirstColumn, kIndexRole, static_cast<int>(i));
            item->setText(kFirstColumn, ReadingTimeText(e.FirstReading));
            item->setData(kFirstColumn, kSortRole, ReadingTimeKey(e.FirstReading));
            item->setText(kLastColumn, ReadingTimeText(e.LastReading));
            item->setData(kLastColumn, kSortRole, ReadingTimeKey(e.LastReading));
            SetNumber(item, kReadingsColumn, e.Readings);
            SetNumber(item, kExcursionsColumn, e.Excursions);
            item->setText(kAddedColumn, LocalTimeText(e.Origin.At));
            // Entries added in the same second keep the order they were added in.
            item->setData(kAddedColumn, kSortRole, static_cast<qint64>(e.Origin.At) * 1'000'000 + e.Id % 1'000'000);
            item->setText(kByColumn, Text(e.Origin.User) + '@' + Text(e.Origin.Computer));
            item->setToolTip(kByColumn, Text(e.FileName) + " (" + Text(e.Origin.Program) + ", " +
                                            Text(e.Origin.How) + ")");
            if (const auto marked = unopenable_.find(e.Id); marked != unopenable_.end()) {
                MarkRow(item, marked->second);
                anyNote = true;
            }
        }
    }
    downloadList_->setSortingEnabled(true);
    downloadList_->setColumnHidden(kDownloadFoundColumn, !anyNote);
    downloadList_->setCurrentItem(downloadList_->topLevelItem(0));
    for (int c = 0; c < downloadList_->columnCount(); ++c)
        downloadList_->resizeColumnToContents(c);
    open_->setEnabled(Openable());
    ShowEvents();
}

void CArchiveOpenDialog::SetEvents(std::vector<ArchiveEvent> events)
{
    events_ = std::move(events);
    if (eventList_ == nullptr) {
        eventList_ = MakeList({"When", "Event", "By", "What"}, this);
        auto* label = new QLabel("&Events of the selected logger:", this);
        label->setBuddy(eventList_);
        auto* box = static_cast<QVBoxLayout*>(layout());
        const int at = box->indexOf(buttons_);
        box->insertWidget(at, label);
        box->insertWidget(at + 1, eventList_, 2);
    }
    ShowEvents();
}

void CArchiveOpenDialog::ShowEvents()
{
    if (eventList_ == nullptr)
        return;
    eventList_->clear();
    const QTreeWidgetItem* current = loggerList_->currentItem();
    if (current == nullptr)
        return;
    const ArchiveLogger& l = loggers_[static_cast<std::size_t>(current->data(kSerialColumn, kIndexRole).toInt())];
    // The latest first, as the downloads.
    for (auto e = events_.rbegin(); e != events_.rend(); ++e) {
        if (NormalisedSerialNumber(e->SerialNumber) != NormalisedSerialNumber(l.SerialNumber))
            continue;
        QStringList what;
        if (e->Kind == "setup")
            for (const std::string& change : e->Changes)
                what << Shown(change);
        if (e->Kind == "download" && e->EntryId)
            what << QString("download %1").arg(*e->EntryId);
        if (e->Kind == "review") {
            what << Shown(e->Meaning);
            if (!e->From.empty())
                what << Text(e->From) + " to " + Text(e->To);
            if (!e->Comment.empty())
                what << Shown(e->Comment);
        }
        if (!e->Reason.empty())
            what << "reason: " + Shown(e->Reason);
        auto* item = new QTreeWidgetItem(eventList_);
        item->setText(0, LocalTimeText(e->At));
        item->setText(1, Text(e->Kind));
        item->setText(2, Shown(e->User) + '@' + Shown(e->Computer));
        item->setText(3, what.join("; "));
        item->setToolTip(3, what.join('\n'));
    }
    for (int c = 0; c < eventList_->columnCount() - 1; ++c)
        eventList_->resizeColumnToContents(c);
}

std::optional<ArchiveEntry> CArchiveOpenDialog::SelectedDownload() const
{
    const QTreeWidgetItem* item = downloadList_->currentItem();
    if (item == nullptr)
        return std::nullopt;
    return entries_[static_cast<std::size_t>(item->data(kFirstColumn, kIndexRole).toInt())];
}
