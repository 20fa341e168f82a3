/*
 * Refreshes each attached page, in the order AddView received them.
 */
#include "config_app/vantrel_usb_doc.h"

#include "desktop/form_page.h"

void CVantrelUSBDoc::UpdateAllViews() const
{
    for (CFormPage* page : views_)
        page->Update();
}
