#include "desktop/form_page.h"

CFormPage::CFormPage(QWidget* parent) : QWidget(parent) {}

QSize CFormPage::PageSize() const { return Units().Size(kWidthUnits, kHeightUnits); }

void CFormPage::Update()
{
    OnUpdate();
    emit updated();
}

void CFormPage::Place(QWidget* child, int x, int y, int width, int height) const
{
    child->setGeometry(Units().Rect(x, y, width, height));
}
