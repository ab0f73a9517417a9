/*
 * Builds the About dialog: a program picture drawn with QPainter at run time, the product name in
 * an enlarged bold font, a translated text, and a mouse-selectable label listing program version,
 * Qt version and system. The label shows the full system text, while SystemVersionText's
 * 50-character cut serves as the tooltip of the name and version labels. ProgramIcon gathers the
 * picture at seven sizes into one QIcon, and the dialog takes its 96-pixel picture from that icon.
 */
#include "gui/AboutForm.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"
#include "gui/QtDialogs.h"
#include "text/MessagesShell.h"

#ifndef LV_VERSION
// A build that supplies no LV_VERSION shows the version as "0".
#define LV_VERSION "0"
#endif

namespace lv {

namespace {

// Every coordinate is a fraction of the side, so each size has the same shape; for size 16 the
// square starts at 0.64 pixels, is 14.72 wide and has corners of radius 2.88.
QPixmap DrawIcon(int size) {
    QPixmap pm(size, size);
    // The transparent fill keeps the area outside the rounded corners see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A rounded square with a note and three lines of text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x4C, 0x7E));
    p.drawRoundedRect(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s), 0.18 * s, 0.18 * s);
    p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    p.drawEllipse(QRectF(0.18 * s, 0.56 * s, 0.26 * s, 0.2 * s));
    p.drawRect(QRectF(0.38 * s, 0.2 * s, 0.06 * s, 0.47 * s));
    // Two cubic curves leave the stem's top and come back down, and closing the path makes them
    // one filled shape.
    QPainterPath flag;
    flag.moveTo(0.44 * s, 0.2 * s);
    flag.cubicTo(0.56 * s, 0.26 * s, 0.6 * s, 0.34 * s, 0.56 * s, 0.44 * s);
    flag.cubicTo(0.54 * s, 0.36 * s, 0.5 * s, 0.32 * s, 0.44 * s, 0.31 * s);
    flag.closeSubpath();
    p.drawPath(flag);
    // Alpha 220 of 255 lets the square show slightly through the bars.
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 220));
    // The bars are spaced 0.12 of the side apart, and the middle one (i == 1) is shorter, 0.18
    // against 0.24.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(
            QRectF(0.62 * s, (0.5 + 0.12 * i) * s, (i == 1 ? 0.18 : 0.24) * s, 0.06 * s), 0.03 * s,
            0.03 * s);
    return pm;
}

} // namespace

namespace {
// The kernel type and version are appended only when the product name does not already contain
// that version, so it is not shown twice; the CPU architecture always ends the text.
QString FullSystemText() {
    QString text = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelType() + ' ' + QSysInfo::kernelVersion();
    if (!text.contains(QSysInfo::kernelVersion())) text += ", " + kernel;
    return text + ", " + QSysInfo::currentCpuArchitecture();
}
} // namespace

QString SystemVersionText() {
    // The text is cut at 50 characters with no ellipsis; a shorter text comes back unchanged.
    return FullSystemText().left(50);
}

QIcon ProgramIcon() {
    QIcon icon;
    // A pixmap is drawn for each size, so QIcon can pick a drawn size instead of scaling one
    // picture.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

TAboutForm::TAboutForm(const std::string& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("AboutForm");
    setWindowTitle(Q(Tr(language, msg::kAboutCaption)));
    setModal(true);
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName("Image");
    const int side = 96;
    // There is no 96-pixel entry, so QIcon makes this pixmap from the sizes added.
    picture->setPixmap(ProgramIcon().pixmap(side, side));
    picture->setFixedSize(side, side);
    // The picture spans rows 0 to 2 of column 0, with the name, text and version stacked beside
    // it.
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);

    L_Product = new QLabel(QStringLiteral("Lyrivox"), this);
    L_Product->setObjectName("L_Product");
    QFont big = L_Product->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    L_Product->setFont(big);
    grid->addWidget(L_Product, 0, 1);

    auto* about = new QLabel(Q(Tr(language, gui::kAboutText)), this);
    about->setObjectName("L_Text");
    grid->addWidget(about, 1, 1);

    const QString system = SystemVersionText();
    L_Version = new QLabel(this);
    L_Version->setObjectName("L_Version");
    L_Version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Version->setText(Q(Tr(language, gui::kAboutVersion)).arg(QStringLiteral(LV_VERSION)) + "\n" +
                       Q(Tr(language, gui::kAboutQt)).arg(QString::fromLatin1(qVersion())) + "\n" +
                       Q(Tr(language, gui::kAboutSystem)).arg(FullSystemText()));
    L_Version->setToolTip(system);
    L_Product->setToolTip(system);
    grid->addWidget(L_Version, 2, 1);

    auto* buttons = new QDialogButtonBox(this);
    Btn_OK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 3, 0, 1, 2);
    grid->setHorizontalSpacing(18);
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace lv
