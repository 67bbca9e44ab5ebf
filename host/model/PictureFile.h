// Telling what a picture file holds, for Insert Picture: an enhanced metafile, a Windows
// metafile (converted to an enhanced one), or an image Qt decodes (stored as PNG). Kept apart from
// the window so that the refusals can be tested on bytes alone.
#pragma once

#include "platform/Clipboard.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <utility>

namespace host {

// The clipboard format and bytes the file's picture is kept as; empty, with `why` saying so in
// a sentence, when this program cannot read it.
std::optional<std::pair<plat::ClipFormat, std::string>> PictureData(const QByteArray& bytes, QString& why);

}  // namespace host
