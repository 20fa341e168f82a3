#include "graph_app/graph_export.h"

#include "chart/vantrel_graph_view.h"
#include "desktop/cp1252.h"
#include "download_file/atomic_file.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "logger/prompter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <filesystem>

namespace {

constexpr QSize kPictureSize(1024, 768);

// Without a window the reader's messages go to stderr.
class CStreamPrompter final : public Prompter {
public:
    explicit CStreamPrompter(std::ostream& err) : err_(err) {}
    MessageAnswer Ask(std::string_view text, MessageIcon, MessageButtons buttons) override
    {
        err_ << FromMessageText(text).toLocal8Bit().toStdString() << '\n';
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }

private:
    std::ostream& err_;
};

} // namespace

int ExportGraphPicture(const QString& picturePath, const QString& downloadFile, std::ostream& err)
{
    CDownloadData document;
    CStreamPrompter prompter(err);
    if (!ReadDownloadFile(std::filesystem::path(QFile::encodeName(downloadFile).toStdString()), document, prompter))
        return 1;

    const QImage picture = RenderDocumentChart(document, kPictureSize);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG")) {
        err << "The picture could not be drawn.\n";
        return 1;
    }
    const SaveResult saved = SaveFileAtomically(std::filesystem::path(QFile::encodeName(picturePath).toStdString()),
                                                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                                true);
    if (!saved.Ok) {
        err << saved.Error << '\n';
        return 1;
    }
    return 0;
}
