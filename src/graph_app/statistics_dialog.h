#pragma once
// "Statistics...": the figures of the readings in the chart's visible time
// range, a column per shown trace, with the activation energy of the mean
// kinetic temperature to change (where a temperature is shown) and a button
// that copies the table as text.

#include <QDialog>

class CDownloadData;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTableWidget;

class CStatisticsDialog final : public QDialog {
    Q_OBJECT

public:
    // The readings from xMin to xMax seconds after the first one.
    CStatisticsDialog(const CDownloadData& document, double xMin, double xMax, QWidget* parent = nullptr);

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
    QFormLayout* form_;
    QLabel* range_;
    QTableWidget* table_;
    QDoubleSpinBox* energy_;
    QPushButton* copy_;
    QString text_;
};
