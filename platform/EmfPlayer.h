// Plays an enhanced metafile (ours or a foreign one) into any device context, stretched from
// its frame into a destination box. The player saves the target's state first and restores it
// afterwards, so the caller's objects, colours, modes, transform and clip are untouched.
// Unknown records are skipped; damaged records stop the playback cleanly.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/EnhMetaFile.h"

namespace plat {

// Plays into the logical box `dest` of the target (right/bottom exclusive). Returns false when
// the image is not a sound picture or playback had to stop early.
bool PlayEnhMetaFile(DeviceContext& target, const EmfImage& image, const Rect& dest);
bool PlayEnhMetaFile(DeviceContext& target, MetaHandle picture, const Rect& dest);

}  // namespace plat
