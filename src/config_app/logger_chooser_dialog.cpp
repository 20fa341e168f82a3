/*
 * Shows the attached loggers in a modal, single-selection list and returns the place of the row
 * the user accepts. LoggerRow builds one row per logger in the vector's order, so a row's
 * top-level index is that logger's place in the vector. Rows of unusable loggers are disabled and
 * give their reason in the last column. Choose enables OK only while the current row is also
 * selected, and checks this again after the dialog closes.
 */
#include "config_app/logger_chooser_dialog.h"

#include "desktop/cp1252.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A usable logger gives its serial number, name, model and state. An unusable one gives three
// dashes and its problem, with its location in brackets when one is known. The caller owns the new
// item until the tree takes it.
QTreeWidgetItem* LoggerRow(const AttachedLogger& logger)
{
    QStringList columns;
    if (logger.Usable)
        columns << QString::fromStdString(SerialText(logger.SerialNumber())) << FromCp1252(logger.Name())
                << QString::fromLatin1(logger.Model().data(), static_cast<qsizetype>(logger.Model().size()))
                << QString::fromLatin1(logger.State().data(), static_cast<qsizetype>(logger.State().size()));
    else
        // Nothing could be read from it: where it is attached is what tells it
        // apart, as the tool's list tells it.
        columns << "-" << "-" << "-"
                << "Unusable: " + FromMessageText(logger.Problem) +
                       (logger.Location.empty() ? QString() : " (" + FromMessageText(logger.Location) + ")");
    auto* row = new QTreeWidgetItem(columns);
    if (!logger.Usable) {
        // Without both flags the row can be neither selected nor activated. The double-click
        // handler in Choose tests the same enabled flag.
        row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        // The reason may name a long path; the tip shows it whole.
        row->setToolTip(3, columns.last());
    }
    return row;
}

} // namespace

std::optional<std::size_t> CQtLoggerChooserDialog::Choose(const std::vector<AttachedLogger>& loggers)
{
    QDialog dialog(parent_);
    dialog.setObjectName("LoggerChooserDialog");
    dialog.setWindowTitle("Choose a Logger");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Several loggers are attached. Please choose the logger to use:", &dialog));

    auto* list = new QTreeWidget(&dialog);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"Serial Number", "Name", "Model", "State"});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const AttachedLogger& logger : loggers)
        list->addTopLevelItem(LoggerRow(logger));
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    list->header()->setStretchLastSection(true);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Only an enabled row accepts on double-click. A double-click on a disabled row leaves the
    // dialog open.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, [&dialog](QTreeWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            dialog.accept();
    });
    // A current row alone is not enough, since a row can be current without being selected.
    const auto updateOk = [list, ok] {
        ok->setEnabled(list->currentItem() != nullptr && list->currentItem()->isSelected());
    };
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, &dialog, updateOk);
    // Starts on the first enabled row, so OK is ready at once when any logger is usable. When
    // every row is disabled, nothing is made current.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->flags() & Qt::ItemIsEnabled) {
            list->setCurrentItem(list->topLevelItem(i));
            break;
        }
    }
    // Covers the case where no row was made current, so no selection change fires to set the
    // button.
    updateOk();
    list->setFocus();
    // Widens the dialog to the columns' total width plus 40 pixels when that exceeds its size
    // hint. A height of zero never raises the hint's height.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(list->header()->length() + 40, 0)));

    // Cancel, closing the window, or accepting with no selected row gives nothing. Otherwise the
    // row's index is the logger's place: the third row gives 2.
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr || !list->currentItem()->isSelected())
        return std::nullopt;
    return static_cast<std::size_t>(list->indexOfTopLevelItem(list->currentItem()));
}
