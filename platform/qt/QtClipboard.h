// The system clipboard behind the clipboard layer, through QClipboard (see platform/Clipboard.h
// for how format ids map to MIME types). Changes made between Open and Close are collected and
// published together on Close, so other programs see one complete offer. On X11 the data stays
// with this process, which serves it to readers from its event loop; the PNG rendering of a
// metafile is made there when a program first asks for it.
#pragma once

#include "platform/Clipboard.h"

#include <QClipboard>

#include <memory>

class QMimeData;

namespace plat {

class ClipboardOffer;

class QtClipboard : public ClipboardBackend {
public:
    explicit QtClipboard(QClipboard::Mode mode = QClipboard::Clipboard);
    ~QtClipboard() override;

protected:
    void DoOpen() override;
    void DoClose() override;
    void DoEmpty() override;
    bool DoIsFormatAvailable(ClipFormat format) const override;
    bool DoSetData(ClipFormat format, std::string bytes) override;
    std::optional<std::string> DoGetData(ClipFormat format) override;

private:
    // What a reader sees now: the changes being collected, else the system's offer.
    const QMimeData* Offer() const;

    QClipboard::Mode mode_;
    std::unique_ptr<ClipboardOffer> pending_;
    bool bitmapSet_ = false;  // a bitmap was set in this session: no rendering replaces it
};

// Makes a process-wide system clipboard the current one (needs the GUI application object).
void InstallQtClipboard();

}  // namespace plat
