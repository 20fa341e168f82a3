#pragma once
// The document every page is attached to. It holds no data (everything is in
// the logger object); it is the one point through which all pages are told at
// once to refresh themselves, in the order they were attached.

#include <vector>

class CFormPage;

class CVantrelUSBDoc {
public:
    void AddView(CFormPage* page) { views_.push_back(page); }
    void UpdateAllViews() const;

private:
    std::vector<CFormPage*> views_;
};
