/*
 * Holds what the program shows: a title, a path name, the download data with its facts, and an
 * optional history. Every open resets all of these first, including the application's data-file
 * path, which it writes through a reference. A file the reader rejects leaves that path empty but
 * still counts as opened.
 */
#include "graph_app/vantrel_graph_doc.h"


#include <QFile>
#include <QFileInfo>

#include <filesystem>

CVantrelGraphDoc::CVantrelGraphDoc(QString& currentDataFilePath, Prompter& prompter)
    : currentDataFilePath_(currentDataFilePath), prompter_(prompter)
{
    OnNewDocument();
}

void CVantrelGraphDoc::OnNewDocument()
{
    title_ = "Untitled";
    pathName_.clear();
    Reset();
}

void CVantrelGraphDoc::Reset()
{
    currentDataFilePath_.clear();
    data_.Reset();
    facts_ = {};
    history_.reset();
}

bool CVantrelGraphDoc::OnOpenDocument(const QString& path)
{
    Reset();
    currentDataFilePath_ = path;
    pathName_ = path;
    title_ = QFileInfo(path).fileName();
    if (!ReadDownloadFileWithFacts(std::filesystem::path(QFile::encodeName(path).toStdString()), data_, prompter_,
                                   facts_))
        currentDataFilePath_.clear();
    return true;
}

bool CVantrelGraphDoc::OnOpenArchived(const QString& dataFile, const QString& title)
{
    OnOpenDocument(dataFile);
    // The path name is cleared after the open, so the file dialogs never start in the archive
    // copy's folder.
    pathName_.clear();
    title_ = title;
    return true;
}

bool CVantrelGraphDoc::OnOpenHistory(std::shared_ptr<const OpenedHistory> history, const QString& title)
{
    Reset();
    pathName_.clear();
    title_ = title;
    history_ = std::move(history);
    data_ = history_->Chart.Data;
    return true;
}
