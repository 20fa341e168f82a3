#pragma once
// One page of the configuration program's main window. Every page has the same
// size, is created once and lives as long as the window; the window shows one
// page at a time and, after each switch, asks every page to refresh itself from
// the logger object.

#include "desktop/dialog_units.h"

#include <QWidget>

class CFormPage;

// The window's page switch, as the pages see it.
class PageSwitcher {
public:
    virtual ~PageSwitcher() = default;
    // Shows page index; the page shown before, or null when nothing changed
    // because the index names no page or nothing was shown.
    virtual CFormPage* ShowPage(int index) = 0;
};

class CFormPage : public QWidget {
    Q_OBJECT
public:
    // Width and height of every page, in dialog units.
    static constexpr int kWidthUnits = 300;
    static constexpr int kHeightUnits = 175;

    explicit CFormPage(QWidget* parent = nullptr);

    // The page size in pixels for this page's font.
    QSize PageSize() const;

    // Runs once at start-up, after every page exists.
    void InitialUpdate() { OnInitialUpdate(); }
    // Re-reads what the page shows from the logger object.
    void Update();

signals:
    void updated();

protected:
    // Return and Enter press the page's default button, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override;

    virtual void OnInitialUpdate() {}
    virtual void OnUpdate() {}

    // Places a child at a rectangle given in dialog units.
    void Place(QWidget* child, int x, int y, int width, int height) const;
    // The picture of a logger down the left of the page and the frame on its
    // right that holds the page's contents (frameHeight in dialog units).
    static constexpr int kFrameHeightAboveButtons = 146;
    void AddPictureAndFrame(int frameHeight);
    CDialogUnits Units() const { return CDialogUnits(font()); }
};
