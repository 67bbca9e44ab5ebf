// The page preview: the current page's picture, centred on a white sheet with a black outline,
// keeping the page's proportions and the whole page in view; drawn again when the window is
// resized. Alt+F12 puts the picture on the clipboard.
#pragma once

#include "platform/GdiTypes.h"
#include "platform/qt/SurfaceView.h"

#include <QImage>

#include <memory>

namespace storage {
class cMetaFile;
}

namespace host {

class fPagePreview : public plat::SurfaceView {
public:
    explicit fPagePreview(QWidget* parent = nullptr);
    ~fPagePreview() override;

    // Shows the window (modeless), in front and active, and draws the current page's picture,
    // replacing any picture it held.
    void Display();

    // Where the page was drawn, in pixels of the window (right and bottom exclusive).
    plat::Rect PageRect() const { return pageRect_; }
    // The drawing as it stands.
    QImage Picture() const;
    // The picture held (null before Display).
    const storage::cMetaFile& MetaFile() const { return *metaFile_; }

    // Puts the picture on the clipboard (Alt+F12).
    void CopyToClipboard();

protected:
    plat::RasterDC* Surface() override { return surface_.get(); }
    // On a screen of another pixel density the page is drawn again for it.
    void MatchScreen() override;
    // Beyond the sheet, before there is a page, the window's own colour.
    QColor Background() const override;
    void resizeEvent(QResizeEvent* event) override;
    bool Key(const QKeyEvent& event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Draw();

    std::unique_ptr<storage::cMetaFile> metaFile_;
    std::unique_ptr<plat::RasterDC> surface_;
    plat::Rect pageRect_{};
};

// The open preview window, made on first use (it deletes itself when closed).
fPagePreview* PagePreview(QWidget* parent = nullptr);

}  // namespace host
