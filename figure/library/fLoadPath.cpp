// The shape library dialog.
#include "fLoadPath.h"

#include "cPath.h"

namespace figure::library {

bool ShowShapeLibrary(QWidget* parent, cPath& NewPath) {
    (void)parent;
    (void)NewPath;
    return false;
}

}  // namespace figure::library
