/*
 * Builds the fixed-size main window with its Options and Help menus and tracks two pages, the
 * active one and the command page. The four logger actions are enabled only while those two are
 * the same page. This is worked out again each time either page is set.
 */
#include "config_app/main_frame.h"

#include "desktop/form_page.h"

#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QMenuBar>

// With no maximize hint among these flags, the frame offers only minimize and close, which fits
// its fixed size.
CMainFrame::CMainFrame()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      client_(new QWidget(this))
{
    NameTaskLogger(QString());
    setWindowIcon(QIcon(":/vantrel/vantrel-usb.svg"));
    setCentralWidget(client_);

    QMenu* options = menuBar()->addMenu("&Options");
    setup_ = options->addAction("&Set up and Start...");
    stopAndDownload_ = options->addAction("Stop and &Download...");
    viewPreviousGraph_ = options->addAction("&View Previous Graph...");
    currentStatus_ = options->addAction("&Current Status...");
    options->addSeparator();
    exit_ = options->addAction("E&xit");
    QMenu* help = menuBar()->addMenu("&Help");
    about_ = help->addAction("&About Vantrel USB...");

    connect(exit_, &QAction::triggered, this, &QWidget::close);
    // Both pages are still null here, so the four logger actions start disabled.
    UpdateCommands();
}

void CMainFrame::NameTaskLogger(const QString& logger)
{
    setWindowTitle(logger.isEmpty() ? QString("Vantrel USB") : "Vantrel USB - " + logger);
}

void CMainFrame::FitToPage(QSize pageSize)
{
    client_->setFixedSize(pageSize);
    // With a fixed size constraint, the frame takes its layout's size hint as a fixed size.
    // adjustSize then fits it around the client area, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void CMainFrame::SetActivePage(CFormPage* page)
{
    activePage_ = page;
    page->setGeometry(QRect(QPoint(0, 0), client_->size()));
    page->setFocus(Qt::OtherFocusReason);
    UpdateCommands();
}

void CMainFrame::SetCommandPage(CFormPage* page)
{
    commandPage_ = page;
    UpdateCommands();
}

void CMainFrame::UpdateCommands()
{
    // A null active page never counts as handled, even while the command page is null too.
    const bool handled = activePage_ != nullptr && activePage_ == commandPage_;
    for (QAction* a : {setup_, stopAndDownload_, viewPreviousGraph_, currentStatus_})
        a->setEnabled(handled);
}
