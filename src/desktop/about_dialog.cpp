/*
 * Lays out the About box: the program icon beside the version and notice, a framed contact text,
 * and one Ok button that accepts the dialog. Sizes come from the dialog units of the dialog's
 * font.
 */
#include "desktop/about_dialog.h"

#include "desktop/dialog_units.h"
#include "desktop/svg_picture.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char kNotice[] = "Copyright \u00A9 Quillon Devices. All rights reserved.";
constexpr char kContact[] = "Quillon Devices Customer Support\n"
                            "Unit 4, Fernside Works, Kelder Lane\n"
                            "Hollinbury HB7 2QX\n"
                            "Telephone: +44 (0)1632 960 418\n"
                            "Fax: +44 (0)1632 960 419";

} // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Vantrel USB");
    const CDialogUnits units(font());

    auto* icon = new CSvgPicture(":/vantrel/vantrel-usb.svg", this);
    // The icon is at least 48 by 48 pixels, and larger when the font makes 28 by 22 units bigger.
    icon->setFixedSize(units.Size(28, 22).expandedTo(QSize(48, 48)));
    auto* version = new QLabel("Vantrel USB Version 5.01", this);
    auto* notice = new QLabel(QString::fromUtf8(kNotice), this);
    auto* top = new QVBoxLayout;
    top->addWidget(version);
    top->addWidget(notice);
    auto* heading = new QHBoxLayout;
    heading->addWidget(icon, 0, Qt::AlignTop);
    heading->addSpacing(units.X(6));
    // The text column takes any extra width, while the icon keeps its fixed size.
    heading->addLayout(top, 1);

    auto* contactFrame = new QGroupBox(this);
    auto* contact = new QLabel(kContact, contactFrame);
    // The contact text can be selected with the mouse, so it can be copied.
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* contactLayout = new QVBoxLayout(contactFrame);
    contactLayout->addWidget(contact);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(contactFrame);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
