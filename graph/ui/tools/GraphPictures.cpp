// Draws every picture of the graph editor's window at 16 and 32 pixels and writes them as a C++
// source file that the editor is built with. Run by the build (offscreen):
//   graph_button_pictures StoredGraphPictures.cpp
#include "graph/ui/GraphIcons.h"
#include "platform/qt/StoredPictures.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return plat::WriteStoredPictures(argc, argv, "graph_button_pictures", "graph", graph::GraphIconKeys(),
                                     {graph::kIconSide, 2 * graph::kIconSide}, {}, graph::GraphIconImage);
}
