// Owns one picture (an enhanced metafile handle): record it through a device context, play it
// into a rectangle, ask its natural size in pixels, move it through the clipboard, or turn it
// into a byte string (the image plus one zero byte) and back.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/EmfRecorder.h"
#include "platform/EnhMetaFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace storage {

class cMetaFile {
public:
    cMetaFile();
    ~cMetaFile();
    cMetaFile(const cMetaFile&) = delete;
    cMetaFile& operator=(const cMetaFile&) = delete;

    // Natural size in screen pixels, from the last header read (or the recording box).
    int32_t Width = 0;
    int32_t Height = 0;
    // The picture; 0 = none. Owners may read and assign it; only Delete frees it.
    plat::MetaHandle hMF = 0;

    // Starts a recording without a frame (the frame comes from what is drawn) or with the
    // given pixel box as its frame; returns the context to draw into, valid until EndRecord.
    plat::DeviceContext* StartRecord();
    plat::DeviceContext* StartRecordBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // Ends the recording; hMF becomes the new picture (the old handle is not released).
    void EndRecord();

    void Play(plat::DeviceContext& hDestDC, int32_t PosX, int32_t PosY, int32_t NewWidth,
              int32_t NewHeight) const;

    void ToClipboard() const;
    void FromClipboard();
    void CopyMetaFile(plat::MetaHandle hSrcMF);
    void Delete();
    void GetInfo();
    void LoadFromDisk(const std::string& FilePath);
    // Returns false when there is no picture or the file could not be written.
    bool SaveToDisk(const std::string& FilePath) const;
    std::string SaveToString() const;
    void LoadFromString(std::string_view str);

    float HiMPerPixelX() const { return hiMPerPixelX_; }
    float HiMPerPixelY() const { return hiMPerPixelY_; }

private:
    std::unique_ptr<plat::EmfRecorder> recorder_;
    plat::EmfHeader header_;
    float hiMPerPixelX_ = 0;
    float hiMPerPixelY_ = 0;
};

}  // namespace storage
