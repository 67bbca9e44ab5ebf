// The font of the editor's dialogs: Tahoma, as the suite's dialogs use it (drawn with the
// interface face it maps to).
#pragma once

#include "FontEngine.h"

#include <QFont>

namespace equation {

inline QFont DialogFont() {
    QFont font(plat::FontEngine::MapFace("Tahoma", 0));
    font.setPointSizeF(8);
    return font;
}

}  // namespace equation
