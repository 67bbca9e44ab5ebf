/*
 * Memory block handles are kept as a process-wide, mutex-guarded map from handle to byte string.
 * SetDataString makes a block the caller owns, and SetData moves that block onto the clipboard.
 * GetInteger makes a block from clipboard data, and that block is freed by CloseCB or Clear.
 * GetDataString only copies, so it works on either kind of block until the block goes.
 */
#include "host/model/cClipboard.h"

#include <map>
#include <mutex>

namespace host {

namespace {

// The largest block made; a larger request fails as an allocation would.
constexpr size_t kMaxBlock = size_t{1} << 30;

// Memory blocks by handle. Blocks read from the clipboard belong to it and go when it closes
// or is emptied.
struct Blocks {
    std::mutex lock;
    std::map<MemHandle, std::string> data;
    std::map<MemHandle, bool> clipboardOwned;
    MemHandle next = 1;

    // Skips 0 and any handle still in use once next wraps, so a handle is never 0 or shared; e.g.
    // after 0xFFFFFFFF the next handle given is 1.
    MemHandle Add(std::string bytes, bool ownedByClipboard) {
        std::lock_guard guard(lock);
        while (next == 0 || data.count(next)) ++next;
        const MemHandle h = next++;
        data.emplace(h, std::move(bytes));
        if (ownedByClipboard) clipboardOwned.emplace(h, true);
        return h;
    }
    // Removes the block together with its ownership mark, so a handle taken by SetData is not
    // released again on close.
    std::optional<std::string> Take(MemHandle h) {
        std::lock_guard guard(lock);
        auto it = data.find(h);
        if (it == data.end()) return std::nullopt;
        std::string bytes = std::move(it->second);
        data.erase(it);
        clipboardOwned.erase(h);
        return bytes;
    }
    std::string Copy(MemHandle h) {
        std::lock_guard guard(lock);
        auto it = data.find(h);
        return it == data.end() ? std::string() : it->second;
    }
    void ReleaseClipboardOwned() {
        std::lock_guard guard(lock);
        // Only clipboard-owned handles are erased; blocks made by SetDataString survive CloseCB
        // and Clear.
        for (const auto& [h, owned] : clipboardOwned) data.erase(h);
        clipboardOwned.clear();
    }
    size_t Count() {
        std::lock_guard guard(lock);
        return data.size();
    }
};

Blocks& AllBlocks() {
    static Blocks blocks;
    return blocks;
}

}  // namespace

bool cClipboard::OpenCB() { return plat::Clipboard().Open(); }

void cClipboard::CloseCB() {
    plat::Clipboard().Close();
    AllBlocks().ReleaseClipboardOwned();
}

void cClipboard::Clear() {
    plat::Clipboard().Empty();
    AllBlocks().ReleaseClipboardOwned();
}

MemHandle cClipboard::SetDataString(const std::string& DataString) {
    if (DataString.size() > kMaxBlock) return 0;
    return AllBlocks().Add(DataString, false);
}

std::string cClipboard::GetDataString(MemHandle hMem) { return AllBlocks().Copy(hMem); }

void cClipboard::SetData(uint32_t DataFormat, MemHandle hMem) {
    // The clipboard takes the block over, also when it refuses the data.
    std::optional<std::string> bytes = AllBlocks().Take(hMem);
    if (bytes) plat::Clipboard().SetData(DataFormat, *bytes);
}

MemHandle cClipboard::GetInteger(uint32_t DataFormat) {
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    if (!clipboard.IsFormatAvailable(DataFormat)) return 0;
    std::optional<std::string> bytes = clipboard.GetData(DataFormat);
    // A format that is offered but yields no data also gives 0, and no block is made.
    if (!bytes) return 0;
    return AllBlocks().Add(std::move(*bytes), true);
}

size_t cClipboard::LiveBlockCount() { return AllBlocks().Count(); }

}  // namespace host
