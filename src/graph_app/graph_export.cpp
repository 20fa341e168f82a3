#include "graph_app/graph_export.h"

#include "chart/vantrel_graph_view.h"
#include "desktop/cp1252.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "io/atomic_file.h"
#include "logger/prompter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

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

std::optional<std::string> SaveBytes(const QString& path, const QByteArray& bytes)
{
    const SaveResult saved = SaveFileAtomically(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                                true);
    if (!saved.Ok)
        return saved.Error;
    return std::nullopt;
}

// A PDF page's resolution: fine enough for the traces' pixel columns, coarse
// enough to keep the file small.
constexpr int kPdfResolution = 300;
// Qt's PNG quality 80 is deflate level 1; from 90 on it stores without compression.
constexpr int kFastPngQuality = 80;

} // namespace

std::optional<std::string> WriteChartPdf(const CVantrelGraphView& view, const QString& pdfPath)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("VantrelGraph"));
        QPainter painter(&writer);
        if (!view.PrintPage(painter))
            return "The chart could not be drawn.";
    }
    return SaveBytes(pdfPath, bytes);
}

int ExportGraphPicture(const QString& outputPath, const QString& downloadFile, std::ostream& err)
{
    CDownloadData document;
    CStreamPrompter prompter(err);
    if (!ReadDownloadFile(std::filesystem::path(QFile::encodeName(downloadFile).toStdString()), document, prompter))
        return 1;

    if (outputPath.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        CVantrelGraphView view;
        view.resize(kPictureSize);
        view.OnInitialUpdate(document);
        if (const auto error = WriteChartPdf(view, outputPath)) {
            err << *error << '\n';
            return 1;
        }
        return 0;
    }

    const QImage picture = RenderDocumentChart(document, kPictureSize);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The fastest deflate level: a chart's long runs of one colour pack well at
    // any level, and the default one takes twice as long for a third less size.
    if (picture.isNull() || !picture.save(&buffer, "PNG", kFastPngQuality)) {
        err << "The picture could not be drawn.\n";
        return 1;
    }
    if (const auto error = SaveBytes(outputPath, bytes)) {
        err << *error << '\n';
        return 1;
    }
    return 0;
}
