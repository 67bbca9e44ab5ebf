// The clipboard as the programs use it: open, empty, put and take byte data by numeric format,
// register private formats by name. Behind one process-wide backend: the system clipboard in
// the programs (platform/qt/QtClipboard.h), an in-memory one in tests and by default.
//
// Format ids and their MIME types on the desktop:
//   1  text             <-> text/plain (the bytes are Windows-1252; the desktop sees UTF-8)
//   13 unicode text     <-> text/plain as well, the bytes UTF-8: the same text with the
//                            characters Windows-1252 lacks still there. Either text format
//                            set replaces the other and is offered as both.
//   2  bitmap           <-> image/png (any image type the toolkit decodes is read, as PNG bytes)
//   14 enhanced metafile <-> image/emf, also offered as image/x-emf and under the name office
//                            suites use on X11, with a PNG rendering beside it so that
//                            ordinary programs can paste the picture, and a rich-text
//                            document holding it for word processors
//   registered name N   <-> application/x-<N in lower case>
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using ClipFormat = uint32_t;
constexpr ClipFormat kCfText = 1;
constexpr ClipFormat kCfBitmap = 2;
constexpr ClipFormat kCfUnicodeText = 13;
constexpr ClipFormat kCfEnhMetaFile = 14;
// Registered formats get ids from here on.
constexpr ClipFormat kCfFirstRegistered = 0xC000;
constexpr ClipFormat kCfLastRegistered = 0xFFFF;

inline constexpr const char* kMimeText = "text/plain";
inline constexpr const char* kMimePng = "image/png";
inline constexpr const char* kMimeEmf = "image/emf";
inline constexpr const char* kMimeEmfAlt = "image/x-emf";
// The name LibreOffice offers an enhanced metafile under and takes one from (the bare bytes):
// its Draw and Calc paste the picture from there, where they took only the PNG before. Read
// back whatever parameters follow the type.
inline constexpr const char* kMimeEmfOffice = "application/x-openoffice-emf;windows_formatname=\"Image EMF\"";

// Process-wide table of registered formats. Names compare without regard to ASCII case (they
// share one MIME type), so the same name always gives the same id. An empty name, or a full
// table, gives 0.
ClipFormat RegisterClipboardFormat(std::string_view name);
// The registered name of an id; empty for standard and unknown ids.
std::string ClipboardFormatName(ClipFormat format);

// The MIME types a format is written as, the principal one first (the PNG rendering beside a
// metafile is not listed: it is the bitmap format's type). Empty for ids with no mapping.
std::vector<std::string> MimeTypesOf(ClipFormat format);
// The format a MIME type reads as; empty when none (a private type whose name this process
// has not registered, or a type we do not read).
std::optional<ClipFormat> FormatOfMimeType(std::string_view mime);

// The PNG rendering of a metafile: kRenderScale times its natural size (its frame at 96 pixels
// per inch) so that it stays sharp in print, with a resolution that keeps its physical size.
// A picture too large for that is scaled down as a whole, shape kept, to kMaxRenderPixels in
// all and kMaxRenderSide on each side (the largest image many drawing libraries accept).
constexpr double kRenderScale = 4;
constexpr int64_t kMaxRenderPixels = int64_t{16} << 20;  // 64 MB as 32-bit pixels
constexpr int32_t kMaxRenderSide = 32767;
struct EmfRendering {
    Size size;                    // pixels
    int32_t dotsPerMeterX = 0;    // pixels per metre on paper, as PNG stores it
    int32_t dotsPerMeterY = 0;
};
// Empty when the image is not a sound metafile or has no area.
std::optional<EmfRendering> EmfRenderingOf(std::string_view emfBytes);
// Its pixel size alone.
std::optional<Size> EmfRenderSize(std::string_view emfBytes);
// The picture played on white at that size, as PNG bytes; empty when it cannot be rendered.
std::optional<std::string> RenderEmfAsPng(std::string_view emfBytes);
// The picture as a rich-text document holding only it, at its natural size. LibreOffice
// Writer prefers a PNG to an EMF but rich text to both, so it pastes the picture from here as
// a metafile, sharp at any size. Empty when the bytes are not a sound metafile with an area.
inline constexpr const char* kMimeRtf = "text/rtf";
std::optional<std::string> EmfAsRtf(std::string_view emfBytes);
// Whether bytes start as an enhanced metafile does (header record and signature), to tell a
// picture offered under a foreign name from other data there. Cheap; not a full check.
bool HasEmfHeader(std::string_view bytes);

// The formats a list of MIME types reads as, in id order: the text formats for any text type,
// the bitmap for any image type, and the rest as FormatOfMimeType reads them. Only the names
// are looked at, so another program's spelling of a metafile counts before its bytes are seen.
std::vector<ClipFormat> FormatsOfMimeTypes(const std::vector<std::string>& types);

// What an explicit paste says when the program holding the clipboard does not answer.
inline constexpr const char* kClipboardOwnerSilent = "The program that holds the clipboard does not answer.";

// One clipboard. The rules are the same for every backend and live here: the clipboard is
// opened, changed or read, and closed again; changes made while open are published on Close.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;

    // False when it is already open.
    bool Open();
    // Publishes what was set since Open. Harmless when not open.
    void Close();
    bool IsOpen() const { return open_; }
    // Removes every format (must be open).
    bool Empty();
    // Asks the clipboard now, whether open or not. Another program's clipboard may take long to
    // answer, so this is for an explicit paste only.
    bool IsFormatAvailable(ClipFormat format) const;
    // Whether a format is offered as last learnt, for menus and buttons: answered at once, it
    // never asks the program holding the clipboard. The backend learns the offer when the
    // clipboard changes (and at start), away from the caller; until then nothing is offered.
    bool IsFormatOffered(ClipFormat format) const;
    // Before an explicit paste reads: whether the program holding the clipboard answers, asked
    // with a short time limit. After a silent owner, reads give nothing at once until the
    // clipboard changes again.
    bool OwnerAnswers() { return DoOwnerAnswers(); }
    // Replaces that format's data (must be open). Refused: a format with no mapping, and for
    // format 14 bytes that are not a sound enhanced metafile. Formats set without emptying
    // first are added to what the clipboard held.
    bool SetData(ClipFormat format, std::string_view bytes);
    // The data of a format (must be open); empty when not available.
    std::optional<std::string> GetData(ClipFormat format);
    ClipFormat RegisterFormat(std::string_view name) { return RegisterClipboardFormat(name); }

protected:
    virtual void DoOpen() {}
    virtual void DoClose() = 0;
    virtual void DoEmpty() = 0;
    virtual bool DoIsFormatAvailable(ClipFormat format) const = 0;
    virtual bool DoSetData(ClipFormat format, std::string bytes) = 0;
    virtual std::optional<std::string> DoGetData(ClipFormat format) = 0;
    virtual bool DoOwnerAnswers() { return true; }

    // A backend tells what the clipboard now offers; the offer listeners hear of it.
    void SetOffered(std::vector<ClipFormat> formats);

private:
    bool open_ = false;
    std::vector<ClipFormat> offered_;
    // The offer this session's changes make, published on Close when there are any.
    std::vector<ClipFormat> session_;
    bool sessionChanged_ = false;
};

// Calls `listener` on the user-interface thread whenever the current clipboard's offer is
// learnt anew, or another clipboard is installed; for menus that show Paste. Returns an id to
// remove it with.
int AddClipboardOfferListener(std::function<void()> listener);
void RemoveClipboardOfferListener(int id);

// A clipboard inside the process, for tests and for programs without a display. It behaves as
// the system one does: a metafile also offers a bitmap (its PNG rendering, made when read).
class InMemoryClipboard : public ClipboardBackend {
public:
    // Formats put there directly, in id order (the rendered bitmap is not listed).
    std::vector<ClipFormat> Formats() const;

protected:
    void DoClose() override {}
    void DoEmpty() override { data_.clear(); }
    bool DoIsFormatAvailable(ClipFormat format) const override;
    bool DoSetData(ClipFormat format, std::string bytes) override;
    std::optional<std::string> DoGetData(ClipFormat format) override;

private:
    std::vector<std::pair<ClipFormat, std::string>> data_;
};

// The process-wide clipboard. Until a program installs the system one, an in-memory one.
ClipboardBackend& Clipboard();
// Installs a backend (not owned; it must outlive its use) and returns the one it replaces;
// nullptr puts the built-in in-memory one back.
ClipboardBackend* SetClipboard(ClipboardBackend* backend);

}  // namespace plat
