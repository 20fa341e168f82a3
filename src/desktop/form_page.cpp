/*
 * Gives every page its shared size, dialog-unit placement, logger picture with frame, and
 * dialog-like Return handling. Update runs the page's own refresh and then emits updated.
 */
#include "desktop/form_page.h"

#include "desktop/svg_picture.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

CFormPage::CFormPage(QWidget* parent) : QWidget(parent) {}

QSize CFormPage::PageSize() const { return Units().Size(kWidthUnits, kHeightUnits); }

void CFormPage::Update()
{
    // The page refreshes before the signal, so listeners see its new contents.
    OnUpdate();
    emit updated();
}

void CFormPage::Place(QWidget* child, int x, int y, int width, int height) const
{
    child->setGeometry(Units().Rect(x, y, width, height));
}

void CFormPage::AddPictureAndFrame(int frameHeight)
{
    Place(new CSvgPicture(":/vantrel/logger.svg", this), 7, 7, 68, 161);
    auto* frame = new QGroupBox(this);
    Place(frame, 81, 3, 211, frameHeight);
    // Children made before this call, like the main menu's buttons, would otherwise lie under the
    // frame.
    frame->lower();
}

void CFormPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}
