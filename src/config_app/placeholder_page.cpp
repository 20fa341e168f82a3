/*
 * Shows a centred message naming the page's role, with a Cancel button that returns to page 0.
 * Cancel is the focus proxy, so giving the page focus focuses Cancel.
 */
#include "config_app/placeholder_page.h"


#include <QLabel>
#include <QPushButton>

CPlaceholderPage::CPlaceholderPage(const QString& role, PageSwitcher& pages, QWidget* parent) : CFormPage(parent)
{
    AddPictureAndFrame(kFrameHeightAboveButtons);
    auto* text = new QLabel(role + "\n\nThis step of the set-up is not available in this version.", this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    Place(text, 90, 40, 193, 60);
    auto* cancel = new QPushButton("Cancel", this);
    Place(cancel, 236, 154, 56, 14);
    setFocusProxy(cancel);
    connect(cancel, &QPushButton::clicked, this, [&pages] { pages.ShowPage(0); });
}
