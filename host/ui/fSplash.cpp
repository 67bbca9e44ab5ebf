#include "host/ui/fSplash.h"

#include "platform/Runtime.h"
#include "host/ui/dialogs/fAbout.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace host {

namespace {

constexpr int kTextShift = 3;
// Product, version label, maker and place, each code raised by kTextShift. The rights notice
// is the About box's.
constexpr const char* kProduct = "Ruydqho";
constexpr const char* kVersionLabel = "Yhuvlrq#";
constexpr const char* kCompany = "Ruydqho#Whdp";
constexpr const char* kLocation = "Pdgh#iru#wkh#Olqx{#ghvnwrs";

QString Restored(const char* text) {
    return QString::fromLatin1(fSplash::ShiftText(text, -kTextShift));
}

}  // namespace

fSplash::fSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("fSplash");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    QLabel** labels[] = {&lbl1, &lbl2, &lbl3, &lbl4, &lbl5};
    int n = 1;
    for (QLabel** label : labels) {
        *label = new QLabel(this);
        (*label)->setObjectName(QString("lbl%1").arg(n++));
        layout->addWidget(*label);
    }
    QFont big = lbl1->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    lbl1->setFont(big);
    tmrSplash = new QTimer(this);
    tmrSplash->setObjectName("tmrSplash");
    tmrSplash->setSingleShot(true);
    // The window is up for its whole time, never a few percent less as a coarse timer may fire.
    tmrSplash->setTimerType(Qt::PreciseTimer);
}

fSplash::~fSplash() = default;

std::string fSplash::ShiftText(const std::string& text, int shift) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) + shift);
    return out;
}

void fSplash::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // After this paint has reached the screen, not before: the window is shown first.
    if (whileShown_) QTimer::singleShot(0, this, [this] { RunWhileShown(); });
}

void fSplash::RunWhileShown() {
    std::function<void()> work = std::move(whileShown_);
    whileShown_ = nullptr;
    if (work) work();
}

void fSplash::Display(int Milliseconds, std::function<void()> WhileShown) {
    whileShown_ = std::move(WhileShown);
    // Code 153 of the ANSI code page is the trademark sign.
    lbl1->setText(Restored(kProduct) + QChar(0x2122));
    lbl2->setText(Restored(kVersionLabel) + QString::fromStdString(plat::AppVersion().Text()));
    lbl3->setText(Restored(kCompany));
    lbl4->setText(Restored(kLocation));
    lbl5->setText(QString::fromLatin1(CopyrightText()));
    // Shown modally for its time. The timer starts only once the window is up and the wait
    // begins right after, so a slow first show cannot let the timer fire before anyone waits.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop wait;
    connect(tmrSplash, &QTimer::timeout, &wait, &QEventLoop::quit);
    tmrSplash->setInterval(std::max(0, Milliseconds));
    tmrSplash->start();
    wait.exec();
    hide();
    RunWhileShown();
}

}  // namespace host
