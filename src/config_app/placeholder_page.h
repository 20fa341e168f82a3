#pragma once
// A set-up page that is not built yet: it holds its place in the page table,
// names its role and leads back to the main menu.

#include "desktop/form_page.h"

class CPlaceholderPage final : public CFormPage {
    Q_OBJECT
public:
    CPlaceholderPage(const QString& role, PageSwitcher& pages, QWidget* parent = nullptr);
};
