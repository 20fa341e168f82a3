#pragma once
// "Statistics...": the figures of the readings in the chart's visible time
// range, a column per shown trace, with the activation energy of the mean
// kinetic temperature to change (where a temperature is shown) and a button
// that copies the table as text.

#include <QDialog>

#include <functional>
#include <vector>

class CDownloadData;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTableWidget;
struct TraceFigures;

class CStatisticsDialog final : public QDialog {
    Q_OBJECT

public:
    // The figures of the readings shown for an activation energy, where the
    // document's readings are not one file's (a logger's history, whose
    // figures never run across a break).
    using Figures = std::function<std::vector<TraceFigures>(double activationEnergy)>;

    // The readings from xMin to xMax seconds after the first one; figures, when
    // given, computes them instead.
    CStatisticsDialog(const CDownloadData& document, double xMin, double xMax, QWidget* parent = nullptr,
                      Figures figures = {});

    QTableWidget* Table() const { return table_; }
    QDoubleSpinBox* ActivationEnergy() const { return energy_; }
    QPushButton* CopyButton() const { return copy_; }
    // The table as tab-separated lines, as the copy button puts it on the clipboard.
    QString TableText() const { return text_; }

private:
    void Refresh();
    void FitToContents();

    const CDownloadData& data_;
    double xMin_;
    double xMax_;
    Figures figures_;
    QFormLayout* form_;
    QLabel* range_;
    QTableWidget* table_;
    QDoubleSpinBox* energy_;
    QPushButton* copy_;
    QString text_;
};
