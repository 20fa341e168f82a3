#include "status_download/stop_info_form.h"

#include "desktop/busy_cursor.h"
#include "desktop/cp1252.h"
#include "desktop/file_dialogs.h"
#include "desktop/graph_program.h"
#include "download_file/download_writer.h"
#include "io/atomic_file.h"
#include "logger/clock.h"
#include "logger/logger.h"
#include "logger/messages.h"
#include "logger/number_format.h"
#include "status_download/saved_log_record.h"
#include "status_download/status_texts.h"
#include "usb/logger_transactions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <sstream>

namespace {

constexpr int kMainMenuPage = 0;

constexpr std::string_view kReadingsStillInLogger =
    "The readings are still in the logger: nothing was read from it.";

// Shows one of the messages that name the download file.
void ShowWithPath(Prompter& prompter, const Message& message, const QString& path)
{
    prompter.Ask(FillMessage(message, path.toUtf8().toStdString()), message.Icon, message.Buttons);
}

} // namespace

CStopInfoForm::CStopInfoForm(CLogger& logger, CUsbLink& link, ReadingBuffer& readings,
                             const CDesktopServices& services, PageSwitcher& pages, QWidget* parent)
    : CFormPage(parent), logger_(logger), link_(link), readings_(readings), services_(services), pages_(pages),
      nameText_(new QLabel(this)), readingsText_(new QLabel(this)), progress_(new QProgressBar(this)),
      ok_(new QPushButton("OK", this)), cancel_(new QPushButton("Cancel", this))
{
    setObjectName("StopPage");
    AddPictureAndFrame(kFrameHeightAboveButtons);

    Place(new QLabel("The Logger is in the 'Stopped' condition.", this), 92, 16, 190, 8);
    // The name row is part of the layout but kept hidden.
    auto* nameLabel = new QLabel("Name:", this);
    Place(nameLabel, 92, 32, 50, 8);
    Place(nameText_, 146, 32, 130, 8);
    nameLabel->hide();
    nameText_->hide();
    Place(new QLabel("Readings:", this), 92, 44, 50, 8);
    Place(readingsText_, 146, 44, 130, 8);
    Place(new QLabel("To save the data to the PC and graph, press 'OK'. ", this), 92, 64, 195, 8);
    Place(new QLabel("After selecting a suitable filename for the logged", this), 92, 74, 195, 8);
    Place(new QLabel("data, the graph program will open automatically.", this), 92, 84, 195, 8);

    // Shown only while the readings come in, so a long download never looks frozen.
    Place(progress_, 92, 116, 190, 12);
    progress_->setFormat("Downloading: block %v of %m");
    progress_->setTextVisible(true);
    progress_->hide();

    Place(ok_, 180, 154, 54, 14);
    Place(cancel_, 238, 154, 54, 14);
    ok_->setDefault(true);
    setFocusProxy(cancel_);

    connect(ok_, &QPushButton::clicked, this, &CStopInfoForm::OnOK);
    connect(cancel_, &QPushButton::clicked, this, &CStopInfoForm::OnCancel);
}

void CStopInfoForm::OnUpdate()
{
    nameText_->setText(FromCp1252(logger_.Settings.GetLoggerName()));
    readingsText_->setText(QString::number(StoredReadings(logger_)));
    // A wrapped overwrite log holds a full memory whatever its reading count says.
    ok_->setEnabled(StoredReadings(logger_) > 0);
}

void CStopInfoForm::OnCancel() { pages_.ShowPage(kMainMenuPage); }

QString CStopInfoForm::DefaultFileName(const CalendarTime& today)
{
    return QString("KALMOR %1-%2-%3")
        .arg(today.Month, 2, 10, QChar('0'))
        .arg(today.Day, 2, 10, QChar('0'))
        .arg(today.Year, 4, 10, QChar('0'));
}

QString CStopInfoForm::DefaultFileName(const CalendarTime& today, std::string_view name, std::uint32_t serialNumber)
{
    // The name loses the characters the date's name would lose, and a
    // control character (a line end) is a blank.
    QString kept;
    for (const QChar c : FromCp1252(name))
        if (!c.isPrint())
            kept += ' ';
        else if (!QStringView(u"\"%&*,./:<>?\\|").contains(c))
            kept += c;
    kept = kept.simplified();
    const QString date = DefaultFileName(today).mid(QStringLiteral("KALMOR ").size());
    const QString serial = QString::fromStdString(FormatZeroPadded(serialNumber, 9));
    return (kept.isEmpty() ? serial : kept + ' ' + serial) + ' ' + date;
}

void CStopInfoForm::ShowProgress(std::size_t blocksDone, std::size_t blocksTotal)
{
    progress_->setRange(0, static_cast<int>(blocksTotal));
    progress_->setValue(static_cast<int>(blocksDone));
    // Everything runs on this thread: let the window repaint, but take no input
    // until the download is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CStopInfoForm::Outcome CStopInfoForm::Download(QString& path)
{
    Prompter& prompter = services_.Prompt;
    if (holdLogger_)
        holdLogger_();
    if (!ReadLogger(logger_, link_, prompter))
        return Outcome::Abandoned;

    // The logger forgets that its readings are not downloaded as soon as they
    // are read, so the file is chosen and made before they are: a cancelled
    // dialog or a folder that takes no file leaves the logger as it was.
    FileDialogRequest request;
    request.Filters = {{"Vantrel USB Download File", {"*.txt"}}, {"All Files", {"*"}}};
    request.DefaultSuffix = "txt";
    request.InitialName = loggerNamed_ && loggerNamed_()
                              ? DefaultFileName(services_.Time.Now(), logger_.Settings.GetLoggerName(),
                                                logger_.Settings.SerialNumber())
                              : DefaultFileName(services_.Time.Now());
    request.ConfirmOverwrite = true;
    const std::optional<QString> chosen = services_.Files.SaveFile(request);
    if (!chosen) {
        prompter.Show(msg::DownloadNotSaved);
        return Outcome::Abandoned;
    }
    if (chosen->isEmpty()) {
        prompter.Show(msg::NoFileSelected);
        return Outcome::Abandoned;
    }
    path = *chosen;
    // The whole file is put in place in one step, so a failure never leaves a
    // half file where a good one stood.
    CPendingFile pending(QFile::encodeName(path).toStdString(), true);
    if (!pending.Opened()) {
        // Why, and that nothing is lost: the file is made before anything is read.
        prompter.Ask(FillMessage(msg::FailedOpeningFile, path.toUtf8().toStdString()) + "\n" + pending.Error() +
                         "\n" + std::string(kReadingsStillInLogger),
                     msg::FailedOpeningFile.Icon, msg::FailedOpeningFile.Buttons);
        return Outcome::Abandoned;
    }

    {
        CBusyCursor busy;
        // The dialog may have been open for a while: the readings are taken
        // only from the logger whose settings head the file, and only when
        // the link still reaches it, so no other logger loses its mark.
        if (!IsSameLoggerAttached(logger_, link_, prompter))
            return Outcome::Abandoned;
        progress_->setRange(0, 0);
        progress_->show();
        const bool read = DownloadReadings(logger_, link_, prompter, readings_,
                                           [this](std::size_t done, std::size_t total) { ShowProgress(done, total); });
        progress_->hide();
        if (!read)
            return Outcome::Abandoned;

        std::ostringstream out(std::ios::binary);
        const DownloadWriteResult written = WriteDownloadFile(out, logger_, readings_);
        if (!written.Ok) {
            prompter.Ask(written.Error, MessageIcon::Error, MessageButtons::Ok);
            prompter.Ask(std::string(kReadingsReadButNotSaved), MessageIcon::Warning, MessageButtons::Ok);
            return Outcome::WriteFailed;
        }
        const SaveResult saved = pending.Commit(out.view());
        if (!saved.Ok) {
            prompter.Ask(saved.Error + "\n" + std::string(kReadingsReadButNotSaved), MessageIcon::Warning,
                         MessageButtons::Ok);
            return Outcome::Abandoned;
        }
        // Something took the chosen name meanwhile: it is kept, and the
        // readings are in a file beside it, which the rest goes on with.
        if (!saved.SavedAs.empty()) {
            const QString savedAs = QFile::decodeName(saved.SavedAs.c_str());
            prompter.Ask(QString("%1 was made by something else meanwhile; the readings were saved as %2 instead.")
                             .arg(path, savedAs)
                             .toStdString(),
                         MessageIcon::Warning, MessageButtons::Ok);
            path = savedAs;
        }
        if (savedLogs_ != nullptr) {
            std::string error;
            if (!savedLogs_->Remember(SavedLogOf(logger_.Settings), error))
                prompter.Ask("The record of saved logs was not updated: " + error, MessageIcon::Warning,
                             MessageButtons::Ok);
        }
        if (!written.Warning.empty())
            prompter.Ask(written.Warning, MessageIcon::Warning, MessageButtons::Ok);
        // The file is saved; the archive only adds a copy, and its failure is a warning.
        if (archive_)
            FileDownloadInArchive(archive_(), QFile::encodeName(path).toStdString(), out.str(),
                                  ArchiveIdentityOf(logger_.Settings), prompter);
    }
    if (QFileInfo(path).size() == 0)
        ShowWithPath(prompter, msg::FileHasZeroLength, path);
    return Outcome::Saved;
}

void CStopInfoForm::OnOK()
{
    QString path;
    const Outcome outcome = Download(path);
    if (outcome == Outcome::WriteFailed)
        return;
    pages_.ShowPage(kMainMenuPage);
    if (outcome == Outcome::Saved)
        StartGraphProgram(path, services_.Launcher, services_.Prompt);
}
