// Button pictures drawn once by the build and written into a program as a C++ source file, so
// that the program shows them without drawing them at each start. A program's pictures tool
// calls WriteStoredPictures; the file it writes defines, in the namespace it is given,
//   const plat::StoredPictures& StoredPictureTable();
// over each picture's key, side, the offset of its pixels (ARGB32, premultiplied or not, as they
// were drawn, row after row) in one array, and whether they are premultiplied; and the text
// faces the pictures were drawn with, as they were on the building machine (FontPrint). Where
// those faces draw otherwise (a font installed or updated since), the stored pictures are not
// shown: the buttons are drawn afresh, in the faces the program's text is drawn with.
#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace plat {

struct StoredPicture {
    const char* key;
    int side;
    size_t offset;
    bool premultiplied;
};

// The pictures of one written file, found by key and side; the images read the program's own
// pixels in place.
class StoredPictures {
public:
    // `faces`: the installed families the pictures draw text with, one a line; `fontPrint`: their
    // FontPrint where the pictures were drawn.
    StoredPictures(const StoredPicture* pictures, size_t count, const uint32_t* pixels, const char* faces,
                   const char* fontPrint);
    // The picture of that key and side; null when there is none, or when the faces now draw
    // otherwise than they did for the stored pictures.
    QImage Find(const QString& key, int side) const;
    // Whether the faces draw here as they did for the stored pictures.
    bool FacesAsStored() const;
    size_t Count() const { return count_; }
    const StoredPicture* begin() const { return pictures_; }
    const StoredPicture* end() const { return pictures_ + count_; }

private:
    const StoredPicture* pictures_;
    size_t count_;
    QHash<QString, QImage> images_;
    QStringList faces_;
    QString fontPrint_;
    mutable int asStored_ = -1;  // not yet known
};

// What identifies the fonts of each installed family: every file installed under its name,
// with its size and time. A font of the family installed, removed or updated changes it.
QString FontPrint(const QStringList& faces);

// True when pictures drawn at one device pixel to the pixel are the ones to show: scaled
// screens hint text otherwise, so there the pictures are drawn as they are asked for.
bool StoredPicturesApply();

// The icon of a key at each of `sides`: the stored picture where they apply and there is one,
// else the one `draw` gives for the side; a side without either is left out.
QIcon StoredPicturesIcon(const StoredPictures& stored, const QString& key, std::initializer_list<int> sides,
                         const std::function<QImage(int)>& draw);

// The tool's work: draws every key at every side (`draw` gives an ARGB32 image, premultiplied
// or not, `side` pixels square) and writes the source file named by argv[1], with the print of
// `faces`, the families the drawing writes text in. The exit status: 0 when written, else a
// message on stderr.
int WriteStoredPictures(int argc, char** argv, const char* tool, const char* nameSpace, const QStringList& keys,
                        std::initializer_list<int> sides, const QStringList& faces,
                        const std::function<QImage(const QString&, int)>& draw);

}  // namespace plat
