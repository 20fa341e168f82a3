#pragma once
// "VantrelGraph --export OUT FILE": the chart of a download file as the window
// shows it, without any window: a 1024 x 768 picture for OUT.png, the same
// chart as a vector picture for OUT.svg, the printed page as a vector PDF for
// OUT.pdf. The PDF of a view as shown ("Export to PDF...") comes from the same
// page drawing.

#include <QString>

#include <optional>
#include <ostream>
#include <string>

class CVantrelGraphView;

enum class ExportFormat { Png, Svg, Pdf };

// The format OUT's extension names (in any case); none for any other name.
std::optional<ExportFormat> ExportFormatOf(const QString& outputPath);
// What the command line is told when OUT names none of them.
inline constexpr char kExportFormats[] = "OUT must end in .png, .pdf or .svg";

// Returns the exit code: 0 when the file is written, 1 when the download file
// is rejected (the reader's message on err) or the output cannot be saved, 2
// when OUT names no format (kExportFormats on err, nothing read or written).
int ExportGraphPicture(const QString& outputPath, const QString& downloadFile, std::ostream& err);

// The view's printed page on one A4 landscape PDF page, saved whole or not at
// all; the reason when it cannot be.
std::optional<std::string> WriteChartPdf(const CVantrelGraphView& view, const QString& pdfPath);
