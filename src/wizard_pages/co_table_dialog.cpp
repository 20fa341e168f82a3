#include "wizard_pages/co_table_dialog.h"

#include "desktop/cp1252.h"
#include "desktop/dialog_units.h"
#include "setup_wizard/co_texts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace {

QLabel* Cell(const QString& text, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QFrame* Rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

CSetupCOTableDlg::CSetupCOTableDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("SetupCOTableDialog");
    setWindowTitle("Vantrel USB");
    setModal(true);
    const CDialogUnits units(font());

    auto* heading = Cell(FromCp1252(kCoTableHeading), true, this);
    heading->setAlignment(Qt::AlignCenter);

    // The symptoms keep the lines they are written in, so the table reads the
    // same whatever the font; the layout sizes the dialog to fit them.
    auto* table = new QFrame(this);
    table->setFrameShape(QFrame::Box);
    table->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(table);
    grid->setHorizontalSpacing(units.X(10));
    grid->setVerticalSpacing(units.Y(3));
    int row = 0;
    for (int column = 0; column < 3; ++column)
        grid->addWidget(Cell(FromCp1252(kCoTableColumns[column]), true, table), row, column);
    for (const CoExposureRow& r : CoExposureRows()) {
        grid->addWidget(Rule(table), ++row, 0, 1, 3);
        ++row;
        QStringList symptoms;
        for (std::string_view line : r.Symptoms)
            symptoms << FromCp1252(line);
        grid->addWidget(Cell(FromCp1252(r.Ppm), false, table), row, 0);
        grid->addWidget(Cell(FromCp1252(r.TimeExposed), false, table), row, 1);
        grid->addWidget(Cell(symptoms.join('\n'), false, table), row, 2);
    }
    grid->setColumnStretch(2, 1);

    auto* notes = new QVBoxLayout;
    notes->setSpacing(0);
    for (std::string_view note : CoExposureFootnotes())
        notes->addWidget(Cell(FromCp1252(note), false, this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(units.Y(2));
    layout->addWidget(table);
    layout->addSpacing(units.Y(2));
    layout->addLayout(notes);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
