/*
 * Builds the modal About dialog. The constructor creates the logo label, a group box of text
 * labels and the OK button, lays them out in a fixed-size grid and fills the texts; Display fills
 * them again and runs the dialog modally. QLabel has no click signal, so clicks on the help label
 * and double-clicks on the logo reach lbl3_Click and Image1_DblClick through eventFilter, which
 * the constructor installs on both. AboutLogo draws the logo in a 64 by 64 space and scales it to
 * any side.
 */
#include "storage/fAbout.h"

#include "platform/qt/Dialogs.h"
#include "platform/FontEngine.h"
#include "platform/Runtime.h"
#include "platform/qt/Shell.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace storage {

namespace {

// The texts of the box. The suite has no web site: the link opens the help beside the program.
constexpr const char* kSuiteName = "Orvanel";
constexpr const char* kVersionLabel = "Version ";
constexpr const char* kLinkText = "Help";
constexpr const char* kHelpStartPage = "index.html";
constexpr const char* kCompany = "Orvanel Team";
constexpr const char* kLocation = "Linux edition";
constexpr const char* kRights = "All rights reserved.";
constexpr const char* kHiddenMessage = "Written for everyone who puts mathematics on paper.";

constexpr int kLogoSide = 64;

// Maps the face name through the font engine, then sets size and weight. The dialog default is 8
// points, the title 12 points bold, and the link 8 points underlined.
QFont UiFont(double points, bool bold = false) {
    QFont font(plat::FontEngine::MapFace("Tahoma", 0));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

QPixmap AboutLogo(int side) {
    QPixmap logo(side, side);
    // Starts fully transparent so the area outside the rounded square shows the dialog behind it.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps every coordinate below in a 64-unit space. For example, side 32 scales by 0.5, so the
    // 60-unit square becomes 30 pixels.
    painter.scale(side / 64.0, side / 64.0);
    QLinearGradient fill(0, 0, 64, 64);
    fill.setColorAt(0, QColor(0x3a, 0x6e, 0xb5));
    fill.setColorAt(1, QColor(0x1c, 0x3a, 0x6b));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A 2-unit margin on each side leaves a 60-unit square with corners of radius 12.
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // A radical sign over a dot: mathematics set on a page.
    QPainterPath radical;
    radical.moveTo(11, 36);
    radical.lineTo(19, 32);
    radical.lineTo(28, 50);
    radical.lineTo(38, 14);
    radical.lineTo(54, 14);
    // The stroke is 5 logo units wide, with round caps and joins so the corners of the radical
    // stay smooth.
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(radical);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf2, 0xb8, 0x3c));
    painter.drawEllipse(QPointF(45, 34), 5.5, 5.5);
    return logo;
}

fAbout::fAbout(const QString& title, QWidget* parent) : QDialog(parent), title_(title) {
    setObjectName(QStringLiteral("fAbout"));
    setModal(true);
    // Set on the dialog before the children exist, so every label that gets no font of its own
    // inherits 8 points.
    setFont(UiFont(8));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(AboutLogo(kLogoSide));
    Image1->setFixedSize(kLogoSide, kLogoSide);
    // Lets eventFilter see double-clicks on the logo.
    Image1->installEventFilter(this);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Each label is created as a child of the group box and named, so it can be found by name and
    // is destroyed with the box.
    auto makeLabel = [this](const char* name) {
        auto* label = new QLabel(Frame1);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    lbl1 = makeLabel("lbl1");
    lbl1->setFont(UiFont(12, true));
    lbl2 = makeLabel("lbl2");
    lbl5 = makeLabel("lbl5");
    lbl6 = makeLabel("lbl6");
    lbl7 = makeLabel("lbl7");
    lbl3 = makeLabel("lbl3");
    // The help label is styled as a link: underlined, blue text and a pointing cursor. Its clicks
    // are caught by the filter installed below.
    QFont linkFont = UiFont(8);
    linkFont.setUnderline(true);
    lbl3->setFont(linkFont);
    QPalette linkPalette = lbl3->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 0xcc));
    lbl3->setPalette(linkPalette);
    lbl3->setCursor(Qt::PointingHandCursor);
    lbl3->installEventFilter(this);

    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(lbl1);
    frameLayout->addWidget(lbl2);
    // The spacings split the box into three groups: title and version, the maker lines, and the
    // link.
    frameLayout->addSpacing(8);
    frameLayout->addWidget(lbl5);
    frameLayout->addWidget(lbl6);
    frameLayout->addWidget(lbl7);
    frameLayout->addSpacing(8);
    frameLayout->addWidget(lbl3);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(Frame1, 0, 1);
    layout->addWidget(cmdOK, 1, 1, Qt::AlignRight);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Filling here makes the box complete even when it is shown without Display.
    Fill();
}

void fAbout::Fill() {
    setWindowTitle(QStringLiteral("About ") + title_);
    Frame1->setTitle(QString::fromLatin1(kSuiteName));
    lbl1->setText(title_);
    // The version text comes from the running program and is read each time Fill runs.
    lbl2->setText(QString::fromLatin1(kVersionLabel) + QString::fromStdString(plat::AppVersion().Text()));
    lbl3->setText(QString::fromLatin1(kLinkText));
    lbl5->setText(QString::fromLatin1(kCompany));
    lbl6->setText(QString::fromLatin1(kLocation));
    lbl7->setText(QString::fromLatin1(kRights));
}

// Refills before exec, so the texts reflect the state at each showing; exec returns once accept or
// a close ends the modal loop.
void fAbout::Display() {
    Fill();
    exec();
}

// Opens the start page of the bundled help through the shell, not through a web address.
void fAbout::lbl3_Click() { plat::ShellOpen(plat::HelpPage(QString::fromLatin1(kHelpStartPage))); }

// Ends the modal loop with an accepted result, so exec in Display returns.
void fAbout::cmdOK_Click() { accept(); }

void fAbout::Image1_DblClick() {
    plat::MessageRequest request;
    request.text = QString::fromLatin1(kHiddenMessage);
    request.icon = plat::MsgIcon::Information;
    request.buttons = plat::MsgButtons::OK;
    plat::Dialogs().Message(request);
}

// Only a left-button release on the link and a left-button double-click on the logo are consumed
// (returning true). Every other event goes on to the base class.
bool fAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbl3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lbl3_Click();
        return true;
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image1_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace storage
