// Draws every host button picture at 16 and 32 pixels and writes them as a C++ source file that
// the host is built with, so that it shows them without drawing them at each start. Run by the
// build (offscreen):
//   host_button_pictures StoredHostPictures.cpp
#include "host/ui/HostImages.h"
#include "platform/qt/StoredPictures.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return plat::WriteStoredPictures(argc, argv, "host_button_pictures", "host", host::HostImageKeys(),
                                     {host::kHostImageSide, 2 * host::kHostImageSide},
                                     // The face of the add-in picture's "fx".
                                     {QStringLiteral("DejaVu Serif")}, host::HostImage);
}
