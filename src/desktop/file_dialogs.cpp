/*
 * Builds QFileDialog's filter string, for example "Text (*.txt);;All Files (*)".
 */
#include "desktop/file_dialogs.h"

QString QtFilterText(const std::vector<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& f : filters)
        parts << f.Description + " (" + f.Patterns.join(' ') + ")";
    return parts.join(";;");
}
