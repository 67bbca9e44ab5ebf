#include "storage/cMetaFile.h"

#include "storage/DiskFile.h"

#include "platform/Clipboard.h"
#include "platform/EmfPlayer.h"
#include "platform/Runtime.h"

#include <limits>
#include <vector>

namespace storage {

namespace {

// Nearest whole number, halves to even; out-of-range values stop at the 32-bit limits so a
// wild box still gives a frame rather than undefined arithmetic.
int32_t Round(double value) {
    if (std::optional<int32_t> r = plat::RoundHalfEven(value)) return *r;
    if (value != value) return 0;
    return value < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

}  // namespace

cMetaFile::cMetaFile() {
    // The reference screen fixes the relation between pixels and the HIMETRIC frame.
    plat::DeviceContext screen;
    hiMPerPixelX_ = static_cast<float>(screen.GetDeviceCaps(plat::kCapHorzSize) * 100) /
                    static_cast<float>(screen.GetDeviceCaps(plat::kCapHorzRes));
    hiMPerPixelY_ = static_cast<float>(screen.GetDeviceCaps(plat::kCapVertSize) * 100) /
                    static_cast<float>(screen.GetDeviceCaps(plat::kCapVertRes));
}

cMetaFile::~cMetaFile() = default;

plat::DeviceContext* cMetaFile::StartRecord() {
    recorder_ = std::make_unique<plat::EmfRecorder>();
    recorder_->SetBkMode(plat::kTransparent);
    return recorder_.get();
}

plat::DeviceContext* cMetaFile::StartRecordBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    plat::Rect frame{Round(static_cast<double>(hiMPerPixelX_) * X1),
                     Round(static_cast<double>(hiMPerPixelY_) * Y1),
                     Round(static_cast<double>(hiMPerPixelX_) * X2),
                     Round(static_cast<double>(hiMPerPixelY_) * Y2)};
    recorder_ = std::make_unique<plat::EmfRecorder>(frame);
    recorder_->SetBkMode(plat::kTransparent);
    Width = X2 - X1;
    Height = Y2 - Y1;
    return recorder_.get();
}

void cMetaFile::EndRecord() {
    if (!recorder_) return;
    hMF = recorder_->Close();
    recorder_.reset();
    GetInfo();
}

void cMetaFile::Play(plat::DeviceContext& hDestDC, int32_t PosX, int32_t PosY, int32_t NewWidth,
                     int32_t NewHeight) const {
    if (hMF == 0) return;
    plat::PlayEnhMetaFile(hDestDC, hMF, plat::Rect{PosX, PosY, PosX + NewWidth, PosY + NewHeight});
}

void cMetaFile::ToClipboard() const {
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    if (!clipboard.Open()) return;
    clipboard.Empty();
    // The clipboard gets its own copy of the bytes: deleting this picture leaves it there.
    std::vector<uint8_t> bytes = plat::GetEnhMetaFileBits(hMF);
    if (!bytes.empty())
        clipboard.SetData(plat::kCfEnhMetaFile,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    clipboard.Close();
}

void cMetaFile::FromClipboard() {
    plat::ClipboardBackend& clipboard = plat::Clipboard();
    if (!clipboard.Open()) return;
    if (clipboard.IsFormatAvailable(plat::kCfEnhMetaFile)) {
        if (std::optional<std::string> data = clipboard.GetData(plat::kCfEnhMetaFile)) {
            plat::MetaHandle copy = plat::SetEnhMetaFileBits(
                reinterpret_cast<const uint8_t*>(data->data()), data->size());
            if (copy != 0) {
                Delete();
                hMF = copy;
                GetInfo();
            }
        }
    }
    clipboard.Close();
}

void cMetaFile::CopyMetaFile(plat::MetaHandle hSrcMF) { hMF = plat::CopyEnhMetaFile(hSrcMF); }

void cMetaFile::Delete() {
    if (hMF == 0) return;
    plat::DeleteEnhMetaFile(hMF);
    hMF = 0;
}

void cMetaFile::GetInfo() {
    std::optional<plat::EmfHeader> header = plat::GetEnhMetaFileHeader(hMF);
    if (!header) return;  // no picture: the last size stays
    header_ = *header;
    Width = Round((static_cast<double>(header_.frame.right) - header_.frame.left) / hiMPerPixelX_);
    Height = Round((static_cast<double>(header_.frame.bottom) - header_.frame.top) / hiMPerPixelY_);
}

void cMetaFile::LoadFromDisk(const std::string& FilePath) {
    // Only a regular file is read, and never with a blocking open: a FIFO or device is refused.
    std::vector<uint8_t> bytes;
    ReadWholeFile(FilePath, static_cast<size_t>(std::numeric_limits<int32_t>::max()), bytes, nullptr);
    hMF = bytes.empty() ? 0 : plat::SetEnhMetaFileBits(bytes.data(), bytes.size());
    GetInfo();
}

bool cMetaFile::SaveToDisk(const std::string& FilePath) const {
    std::vector<uint8_t> bytes = plat::GetEnhMetaFileBits(hMF);
    if (bytes.empty()) return false;
    // A complete new copy replaces the file, or the old one stays as it was.
    return WriteWholeFile(FilePath, bytes.data(), bytes.size(), nullptr);
}

std::string cMetaFile::SaveToString() const {
    // One copy straight from the shared image: saving a project writes every picture.
    plat::EmfImageRef image = plat::LookupEnhMetaFile(hMF);
    std::string s;
    if (image) {
        s.reserve(image->bytes.size() + 1);
        s.assign(reinterpret_cast<const char*>(image->bytes.data()), image->bytes.size());
    }
    s.push_back('\0');
    return s;
}

void cMetaFile::LoadFromString(std::string_view str) {
    if (str.size() <= 1) return;  // empty or only the spare byte: nothing changes
    hMF = plat::SetEnhMetaFileBits(reinterpret_cast<const uint8_t*>(str.data()), str.size() - 1);
    GetInfo();
}

}  // namespace storage
