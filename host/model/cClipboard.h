// Byte strings between the host and the clipboard, through memory blocks as the page's copy and
// paste expect them (the private stream of copied items).
#pragma once

#include "platform/Clipboard.h"

#include <cstdint>
#include <string>

namespace host {

// A memory block handle; 0 = none.
using MemHandle = uint32_t;

class cClipboard {
public:
    // Opens the process-wide clipboard; false when it is already open.
    bool OpenCB();
    // Closes it; blocks handed out by GetInteger are released then.
    void CloseCB();
    // Empties the clipboard (it must be open).
    void Clear();
    // A new block holding exactly the string's bytes; 0 when it cannot be made.
    MemHandle SetDataString(const std::string& DataString);
    // The whole block as a byte string; empty for an unknown handle.
    std::string GetDataString(MemHandle hMem);
    // Puts the block on the clipboard as that format; the clipboard owns it from then on.
    void SetData(uint32_t DataFormat, MemHandle hMem);
    // A block with the clipboard's data of that format (owned by the clipboard until it is
    // closed or emptied); 0 when the format is not offered.
    MemHandle GetInteger(uint32_t DataFormat);

    // Blocks alive (made and not yet given to the clipboard or released); for tests.
    static size_t LiveBlockCount();
};

}  // namespace host
