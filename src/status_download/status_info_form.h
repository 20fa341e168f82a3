#pragma once
// Page 6, the current status: the fifteen status texts of the logger whose
// settings block is in memory, re-read from the logger on "Refresh".

#include "desktop/desktop_services.h"
#include "desktop/form_page.h"

#include <array>

class CLogger;
struct FactoryCalMemory;
class CUsbLink;
class QLabel;
class QPushButton;

class CStatusInfoForm final : public CFormPage {
    Q_OBJECT
public:
    // factory: what the factory calibration remembers for the program's run;
    // with it the page shows its two factory buttons, without it they stay hidden.
    CStatusInfoForm(CLogger& logger, CUsbLink& link, const CDesktopServices& services, PageSwitcher& pages,
                    QWidget* parent = nullptr, FactoryCalMemory* factory = nullptr);

    // Rows top to bottom: the heading, then one row per value; each row has
    // its label (empty for the heading) and its text.
    static constexpr int kRows = 12;
    QLabel* RowLabel(int row) const { return labels_[static_cast<std::size_t>(row)]; }
    QLabel* RowText(int row) const { return texts_[static_cast<std::size_t>(row)]; }

    QPushButton* FactoryCalButton() const { return factoryCal_; }
    QPushButton* StatsButton() const { return stats_; }
    QPushButton* RefreshButton() const { return refresh_; }
    QPushButton* OkButton() const { return ok_; }

public slots:
    void OnRefresh();
    void OnOK();
    // The factory buttons, shown only to the factory.
    void OnFactoryCal();
    void OnStats();

protected:
    void OnUpdate() override;

private:
    CLogger& logger_;
    CUsbLink& link_;
    CDesktopServices services_;
    PageSwitcher& pages_;
    FactoryCalMemory* factory_;
    std::array<QLabel*, kRows> labels_{};
    std::array<QLabel*, kRows> texts_{};
    QPushButton* factoryCal_;
    QPushButton* stats_;
    QPushButton* refresh_;
    QPushButton* ok_;
};
