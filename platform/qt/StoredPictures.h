// Button pictures drawn once by the build and written into a program as a C++ source file, so
// that the program shows them without drawing them at each start. A program's pictures tool
// calls WriteStoredPictures; the file it writes defines, in the namespace it is given,
//   const plat::StoredPictures& StoredPictureTable();
// over each picture's key, side, the offset of its pixels (ARGB32, premultiplied or not, as they
// were drawn, row after row) in one array, and whether they are premultiplied.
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
    StoredPictures(const StoredPicture* pictures, size_t count, const uint32_t* pixels);
    // The picture of that key and side; null when there is none.
    QImage Find(const QString& key, int side) const;
    size_t Count() const { return count_; }
    const StoredPicture* begin() const { return pictures_; }
    const StoredPicture* end() const { return pictures_ + count_; }

private:
    const StoredPicture* pictures_;
    size_t count_;
    QHash<QString, QImage> images_;
};

// True when pictures drawn at one device pixel to the pixel are the ones to show: scaled
// screens hint text otherwise, so there the pictures are drawn as they are asked for.
bool StoredPicturesApply();

// The icon of a key at each of `sides`: the stored picture where they apply and there is one,
// else the one `draw` gives for the side; a side without either is left out.
QIcon StoredPicturesIcon(const StoredPictures& stored, const QString& key, std::initializer_list<int> sides,
                         const std::function<QImage(int)>& draw);

// The tool's work: draws every key at every side (`draw` gives an ARGB32 image, premultiplied
// or not, `side` pixels square) and writes the source file named by argv[1]. The exit status: 0 when
// written, else a message on stderr.
int WriteStoredPictures(int argc, char** argv, const char* tool, const char* nameSpace, const QStringList& keys,
                        std::initializer_list<int> sides, const std::function<QImage(const QString&, int)>& draw);

}  // namespace plat
