/*
 * Wraps Qt's override-cursor stack. The busy cursor pushes and pops a wait cursor, while the
 * normal cursor pushes and pops an arrow only over an existing override.
 */
#include "desktop/busy_cursor.h"

#include <QApplication>
#include <QCursor>

CBusyCursor::CBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

CBusyCursor::~CBusyCursor() { QApplication::restoreOverrideCursor(); }

CNormalCursor::CNormalCursor() : overridden_(QApplication::overrideCursor() != nullptr)
{
    if (overridden_)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

CNormalCursor::~CNormalCursor()
{
    if (overridden_)
        QApplication::restoreOverrideCursor();
}
