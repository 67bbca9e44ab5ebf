#include "host/ui/dialogs/fAbout.h"

#include "platform/DialogService.h"
#include "platform/Runtime.h"
#include "platform/qt/Shell.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <array>

namespace host {
namespace {

// The box's texts are kept scrambled in the program, each character as 2 * code - 5, and
// restored when shown.
constexpr int kDivisor = 2;
// With these constants a character of code 65 is stored as 125 and restored as (125 + 5) / 2 = 65.
constexpr int kShift = 5;

// N counts the literal's terminating null, which is not stored, so bytes holds just the text's
// characters.
template <size_t N>
struct Scrambled {
    std::array<char, N - 1> bytes{};
    // consteval forces the scrambling to run during compilation for every constant below.
    consteval explicit Scrambled(const char (&text)[N]) {
        for (size_t i = 0; i + 1 < N; ++i)
            bytes[i] = static_cast<char>(static_cast<unsigned char>(text[i]) * kDivisor - kShift);
    }
    std::string Restore() const { return RestoreText(std::string_view(bytes.data(), bytes.size()), kDivisor, kShift); }
};

constexpr Scrambled kCaption("About Orvanel");
constexpr Scrambled kVersionText("Orvanel version ");
constexpr Scrambled kLinkText("Orvanel help pages");
constexpr Scrambled kMakerText("Orvanel Team");
constexpr Scrambled kCopyrightText("Copyright (c) 2026 Orvanel Team. All rights reserved.");
constexpr Scrambled kPurposeText("Composes printed mathematics documents from equations, graphs and drawings.");
constexpr Scrambled kLinkBase("index.html");
constexpr Scrambled kHiddenText("Orvanel was built by the Orvanel Team, one page at a time.");
constexpr Scrambled kHiddenTitle("Orvanel Team");
constexpr Scrambled kProductId("ORV-0115-LNX-2026");

// Latin-1 decoding, one byte per character, as the restored texts are built.
QString Text(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// A 48-pixel rounded blue square with a bold white letter, drawn at run time.
QPixmap Emblem() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 70, 150));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(2, 2, 44, 44), Qt::AlignCenter, QStringLiteral("O"));
    return pixmap;
}

}  // namespace

std::string RestoreText(std::string_view stored, int divisor, int shift) {
    std::string text;
    // A zero divisor yields an empty text instead of dividing by zero.
    if (divisor == 0) return text;
    text.reserve(stored.size());
    for (char c : stored)
        text.push_back(static_cast<char>((static_cast<unsigned char>(c) + shift) / divisor));
    return text;
}

std::string ProductId() { return kProductId.Restore(); }

std::string CopyrightText() { return kCopyrightText.Restore(); }

// All widgets are owned through Qt parenting; their texts are set only by Fill, so a box shown
// unfilled has empty labels.
fAbout::fAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fAbout"));
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    Image1 = named(new QLabel(this), "Image1");
    Image1->setPixmap(Emblem());
    // The dialog's eventFilter receives the emblem's and the link's mouse events.
    Image1->installEventFilter(this);
    lbl2 = named(new QLabel(this), "lbl2");
    lbl3 = named(new QLabel(this), "lbl3");
    lbl3->setCursor(Qt::PointingHandCursor);
    QFont link = lbl3->font();
    link.setUnderline(true);
    lbl3->setFont(link);
    lbl3->setStyleSheet(QStringLiteral("color: #1e4696"));
    lbl3->installEventFilter(this);
    Frame1 = named(new QGroupBox(this), "Frame1");
    lbl5 = named(new QLabel(Frame1), "lbl5");
    lbl6 = named(new QLabel(Frame1), "lbl6");
    lbl7 = named(new QLabel(Frame1), "lbl7");
    lbl7->setWordWrap(true);
    txt1 = named(new QLineEdit(Frame1), "txt1");
    txt1->setReadOnly(true);
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setDefault(true);

    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(lbl5);
    frame->addWidget(lbl6);
    frame->addWidget(lbl7);
    frame->addWidget(txt1);
    auto* head = new QGridLayout;
    head->addWidget(Image1, 0, 0, 2, 1);
    head->addWidget(lbl2, 0, 1);
    head->addWidget(lbl3, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void fAbout::Fill() {
    // The texts are restored again on every Fill rather than kept restored.
    setWindowTitle(Text(kCaption.Restore()));
    lbl3->setText(Text(kLinkText.Restore()));
    lbl5->setText(Text(kMakerText.Restore()));
    lbl6->setText(Text(CopyrightText()));
    lbl7->setText(Text(kPurposeText.Restore()));
    const plat::Version version = plat::AppVersion();
    // Shown as major.minor.revision after the restored prefix, e.g. 3.1.7.
    lbl2->setText(Text(kVersionText.Restore()) + QString::number(version.Major) + QLatin1Char('.') +
                  QString::number(version.Minor) + QLatin1Char('.') + QString::number(version.Revision));
    txt1->setText(Text(ProductId()));
}

void fAbout::Display() {
    Fill();
    exec();
}

void fAbout::OpenLink() {
    // The restored base page gets the product identifier as its pid query item.
    QUrl url = plat::HelpPage(Text(kLinkBase.Restore()));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pid"), Text(ProductId()));
    url.setQuery(query);
    plat::ShellOpen(url);
}

void fAbout::ShowHiddenMessage() {
    plat::MsgBox(Text(kHiddenText.Restore()), plat::kMbInformation, Text(kHiddenTitle.Restore()));
}

bool fAbout::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the link opens it; returning true consumes the event.
    if (watched == lbl3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenLink();
        return true;
    }
    // A double-click with any button on the emblem shows the message.
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        ShowHiddenMessage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace host
