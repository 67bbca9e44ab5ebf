#include "host/ui/fPagePreview.h"

#include "host/model/cPage.h"
#include "host/model/mMain.h"

#include "storage/cMetaFile.h"

#include "platform/GdiObjects.h"
#include "platform/PainterDC.h"
#include "platform/Runtime.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace host {
namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 860;
// Room left below the page inside the window's outer height.
constexpr int kBottomMargin = 45;
constexpr int kTop = 5;
// The least room kept below the sheet and beside it.
constexpr int kMargin = 5;
constexpr int kSideMargin = 2;

QPointer<fPagePreview>& OpenPreview() {
    static QPointer<fPagePreview> preview;
    return preview;
}

}  // namespace

fPagePreview::fPagePreview(QWidget* parent)
    : SurfaceView(parent, Qt::Window), metaFile_(std::make_unique<storage::cMetaFile>()) {
    setObjectName(QStringLiteral("fPagePreview"));
    setWindowTitle(QStringLiteral("Page Preview"));
    // The designed size, kept within the screen.
    QSize size(kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

fPagePreview::~fPagePreview() { metaFile_->Delete(); }

void fPagePreview::Display() {
    show();
    // Chosen again while behind the main window, it comes to the front.
    raise();
    activateWindow();
    metaFile_->Delete();
    metaFile_->hMF = CurrentPage ? CurrentPage->PageMetaFile() : 0;
    metaFile_->GetInfo();
    Draw();
}

void fPagePreview::Draw() {
    const QRect outer = frameGeometry();
    // The page's height is the window's less a margin, so a landscape page is as high as a
    // portrait one; only when its width would not fit is the whole page made smaller. The
    // sheet always lies inside the window.
    const double roomHeight = std::min(static_cast<double>(outer.height()) - kBottomMargin,
                                       static_cast<double>(height()) - kTop - kMargin);
    const double roomWidth = static_cast<double>(width()) - 2 * kSideMargin;
    double exactHeight = std::max(0.0, roomHeight);
    double exactWidth = 0;
    if (metaFile_->Height > 0) {
        const double aspect = static_cast<double>(metaFile_->Width) / metaFile_->Height;
        exactWidth = aspect * exactHeight;
        if (exactWidth > roomWidth && aspect > 0) {
            exactWidth = std::max(0.0, roomWidth);
            exactHeight = exactWidth / aspect;
        }
    }
    const int32_t pageHeight = plat::RoundHalfEven(exactHeight).value_or(0);
    const int32_t pageWidth = plat::RoundHalfEven(exactWidth).value_or(0);
    const int32_t left = plat::RoundHalfEven((width() - pageWidth) / 2.0).value_or(0);
    pageRect_ = plat::Rect{left, kTop, left + pageWidth, kTop + pageHeight};

    surface_ = std::make_unique<plat::RasterDC>(std::max(1, width()), std::max(1, height()), true, ScreenRatio());
    const QColor back = palette().color(QPalette::Window);
    const plat::GdiHandle clear = plat::CreateSolidBrush(plat::Rgb(back.red(), back.green(), back.blue()));
    const plat::GdiHandle white = plat::CreateSolidBrush(plat::Rgb(255, 255, 255));
    const plat::GdiHandle black = plat::CreateSolidBrush(plat::Rgb(0, 0, 0));
    surface_->FillRect(plat::Rect{0, 0, width(), height()}, clear);
    if (pageWidth > 0 && pageHeight > 0) {
        surface_->FillRect(pageRect_, white);
        surface_->FrameRect(pageRect_, black);
        if (metaFile_->hMF) metaFile_->Play(*surface_, left, kTop, pageWidth, pageHeight);
    }
    plat::DeleteObject(clear);
    plat::DeleteObject(white);
    plat::DeleteObject(black);
    update();
}

QImage fPagePreview::Picture() const { return surface_ ? surface_->Image() : QImage(); }

void fPagePreview::CopyToClipboard() { metaFile_->ToClipboard(); }

void fPagePreview::MatchScreen() {
    if (surface_ && surface_->PixelRatio() != ScreenRatio()) Draw();
}

QColor fPagePreview::Background() const { return palette().color(QPalette::Window); }

void fPagePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page follows the window's size once there is a page to show.
    if (surface_) Draw();
}

bool fPagePreview::Key(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_F12 || !(event.modifiers() & Qt::AltModifier))
        return false;
    CopyToClipboard();
    return true;
}

void fPagePreview::closeEvent(QCloseEvent* event) {
    metaFile_->Delete();
    QWidget::closeEvent(event);
}

fPagePreview* PagePreview(QWidget* parent) {
    QPointer<fPagePreview>& preview = OpenPreview();
    if (!preview) {
        preview = new fPagePreview(parent);
        preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    return preview;
}

}  // namespace host
