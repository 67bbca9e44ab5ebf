// Draws every tool bar picture of the figure editor at 16 and 32 pixels and writes them as a C++
// source file that the editor is built with. Run by the build (offscreen):
//   figure_toolbar_pictures StoredFigurePictures.cpp
#include "figure/editor/FigureIcons.h"
#include "platform/qt/StoredPictures.h"

#include "platform/FontEngine.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return plat::WriteStoredPictures(argc, argv, "figure_toolbar_pictures", "figure", figure::FigureIconKeys(),
                                     {figure::kToolIconSide, 2 * figure::kToolIconSide},
                                     // The face of the label tool's letter.
                                     {plat::FontEngine::MapFace("Times New Roman", plat::kAnsiCharset)},
                                     figure::FigureIconImage);
}
