// The system clipboard behind the clipboard layer, through QClipboard (see platform/Clipboard.h
// for how format ids map to MIME types). Changes made between Open and Close are collected and
// published together on Close, so other programs see one complete offer. On X11 the data stays
// with this process, which serves it to readers from its event loop; the PNG rendering of a
// metafile is made there when a program first asks for it.
//
// What the clipboard offers is learnt when it changes (and at start) and kept, so that menus
// never wait: on X11 the owner is asked on a connection of our own, on another thread and with
// a time limit. An explicit paste asks the owner first, with the same limit; one that lets it
// pass is taken to be silent, and reads give nothing at once, until the clipboard changes.
#pragma once

#include "platform/Clipboard.h"

#include <QClipboard>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QMimeData;
class QObject;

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
    bool DoOwnerAnswers() override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Starts learning what the clipboard offers now.
    void Learn();
    void Learnt(uint64_t generation, const std::optional<std::vector<std::string>>& types, bool answered);
    // Reads the offer's types through the toolkit, on this thread.
    void LearnThroughToolkit();
    bool Owned() const;
    // Another program holds the clipboard and did not answer in time.
    bool Silent() const { return silent_ && !pending_ && !Owned(); }

    // What a reader sees now: the changes being collected, else the system's offer.
    const QMimeData* Offer() const;

    QClipboard::Mode mode_;
    std::unique_ptr<ClipboardOffer> pending_;
    bool bitmapSet_ = false;  // a bitmap was set in this session: no rendering replaces it
    bool silent_ = false;
    uint64_t generation_ = 0;  // of the offer being learnt; older answers are dropped
    std::unique_ptr<QObject> context_;  // receives the workers' answers on this thread
    std::vector<Worker> workers_;
};

// Makes a process-wide system clipboard the current one (needs the GUI application object).
void InstallQtClipboard();

}  // namespace plat
