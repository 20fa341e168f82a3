#pragma once
// Handing a workbook to the desktop's spreadsheet program, behind an interface
// so that tests can answer in its place.

#include <QString>

class WorkbookOpener {
public:
    virtual ~WorkbookOpener() = default;
    // Opens the file with the desktop's default application for its type,
    // without waiting for that application. False when the desktop has no
    // application for the type or it could not be started.
    virtual bool Open(const QString& path) = 0;
};

// The desktop's own association: the default application the desktop names for
// the file's type, started through the desktop services.
class CDesktopWorkbookOpener final : public WorkbookOpener {
public:
    bool Open(const QString& path) override;
};
