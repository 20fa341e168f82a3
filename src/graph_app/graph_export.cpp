#include "graph_app/graph_export.h"

#include "chart/chart_2d.h"
#include "chart/vantrel_graph_view.h"
#include "desktop/cp1252.h"
#include "download_file/download_reader.h"
#include "download_file/series_data.h"
#include "graph_app/error_stream_prompter.h"
#include "graph_app/png_encoder.h"
#include "io/atomic_file.h"
#include "logger/prompter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <filesystem>
#include <future>
#include <string_view>

namespace {

constexpr QSize kPictureSize(1024, 768);

std::optional<std::string> SaveBytes(const QString& path, std::string_view bytes)
{
    const SaveResult saved =
        SaveFileAtomically(std::filesystem::path(QFile::encodeName(path).toStdString()), bytes, true);
    if (!saved.Ok)
        return saved.Error;
    return std::nullopt;
}

// A PDF page's resolution: fine enough for the traces' pixel columns, coarse
// enough to keep the file small.
constexpr int kPdfResolution = 300;

// The chart as the PNG picture shows it, drawn by the same routine into an SVG
// document instead of pixels.
std::optional<std::string> WriteChartSvg(const CChart2D& chart, const QString& svgPath)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(kPictureSize);
        generator.setViewBox(QRect(QPoint(0, 0), kPictureSize));
        generator.setTitle(QStringLiteral("VantrelGraph"));
        QPainter painter;
        if (!painter.begin(&generator))
            return "The picture could not be drawn.";
        chart.DrawTo(painter, QRectF(QPointF(0, 0), QSizeF(kPictureSize)), kPictureSize);
    }
    return SaveBytes(svgPath, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

std::optional<ExportFormat> ExportFormatOf(const QString& outputPath)
{
    const QString suffix = QFileInfo(outputPath).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ExportFormat::Png;
    if (suffix == QLatin1String("svg"))
        return ExportFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    return std::nullopt;
}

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
    return SaveBytes(pdfPath, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

int ExportGraphPicture(const QString& outputPath, const QString& downloadFile, std::ostream& err)
{
    const std::optional<ExportFormat> format = ExportFormatOf(outputPath);
    if (!format) {
        err << kExportFormats << '\n';
        return 2;
    }
    const std::filesystem::path file(QFile::encodeName(downloadFile).toStdString());
    // Only the PNG picture needs the picture's memory; the vector forms draw
    // straight into their files.
    const bool raster = *format == ExportFormat::Png;
    CDownloadData document;
    CErrorStreamPrompter prompter(err);
    // A long file takes about as long to read as the drawing takes to get ready
    // (the view, the fonts, the picture's memory), so both happen at once. Only
    // the reader writes to err until it is done.
    std::future<bool> read =
        std::async(std::launch::async, [&] { return ReadDownloadFile(file, document, prompter); });
    CVantrelGraphView view;
    view.resize(kPictureSize);
    // The empty chart drawn meanwhile loads the fonts and maps the picture's
    // memory; a PDF page needs only the fonts, which a small picture loads too.
    QImage picture(raster ? kPictureSize : QSize(64, 48), QImage::Format_RGB32);
    view.Chart().RenderInto(picture);
    if (!read.get())
        return 1;
    view.OnInitialUpdate(document);

    std::optional<std::string> error;
    switch (*format) {
    case ExportFormat::Pdf:
        error = WriteChartPdf(view, outputPath);
        break;
    case ExportFormat::Svg:
        error = WriteChartSvg(view.Chart(), outputPath);
        break;
    case ExportFormat::Png: {
        view.Chart().RenderInto(picture);
        const std::optional<std::string> png = EncodePng(picture);
        error = png ? SaveBytes(outputPath, *png) : "The picture could not be drawn.";
        break;
    }
    }
    if (error) {
        err << *error << '\n';
        return 1;
    }
    return 0;
}
