// Windows metafiles (WMF, with or without the placeable header) converted into enhanced
// metafiles: the common records are played into an EMF recorder, so the rest of the suite
// handles one picture format. Records outside the common set are skipped. The input is checked
// like the EMF parser does: a truncated or malformed file is refused, never read out of bounds.
#pragma once

#include "platform/EnhMetaFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace plat {

// True when the bytes start like a WMF (placeable key, or a memory/disk metafile header).
bool LooksLikeWmf(std::span<const uint8_t> bytes);

// The picture as an enhanced metafile, or nullopt (with a reason) when the bytes are not a
// sound WMF. A placeable file keeps its frame (its bounding box at its units per inch); a
// plain one is framed by its window extent, or by what it draws.
std::optional<EmfImage> ConvertWmfToEmf(std::span<const uint8_t> bytes, std::string* why = nullptr);

}  // namespace plat
