// The page preview: the current page's picture, centred on a white sheet with a black outline,
// keeping the page's proportions and the whole page in view; drawn again when the window is
// resized. Alt+F12 puts the picture on the clipboard.
#pragma once

#include "platform/GdiTypes.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace storage {
class cMetaFile;
}
namespace plat {
class RasterDC;
}

namespace host {

class fPagePreview : public QWidget {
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
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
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
