#pragma once
// "VantrelGraph --export OUT.png FILE": the chart of a download file as the
// window shows it, drawn into a 1024 x 768 picture without any window.

#include <QString>

#include <ostream>

// Returns the exit code: 0 when the picture is written, 1 when the file is
// rejected (the reader's message on err) or the picture cannot be saved.
int ExportGraphPicture(const QString& picturePath, const QString& downloadFile, std::ostream& err);
