// The clipboard as the programs use it: open, empty, put and take byte data by numeric format,
// register private formats by name. Behind one process-wide backend: the system clipboard in
// the programs (platform/qt/QtClipboard.h), an in-memory one in tests and by default.
//
// Format ids and their MIME types on the desktop:
//   1  text             <-> text/plain (the bytes are Windows-1252; the desktop sees UTF-8)
//   2  bitmap           <-> image/png (any image type the toolkit decodes is read, as PNG bytes)
//   14 enhanced metafile <-> image/emf, also offered as image/x-emf, with a PNG rendering
//                            beside it so that ordinary programs can paste the picture
//   registered name N   <-> application/x-<N in lower case>
#pragma once

#include "GdiTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using ClipFormat = uint32_t;
constexpr ClipFormat kCfText = 1;
constexpr ClipFormat kCfBitmap = 2;
constexpr ClipFormat kCfEnhMetaFile = 14;
// Registered formats get ids from here on.
constexpr ClipFormat kCfFirstRegistered = 0xC000;
constexpr ClipFormat kCfLastRegistered = 0xFFFF;

inline constexpr const char* kMimeText = "text/plain";
inline constexpr const char* kMimePng = "image/png";
inline constexpr const char* kMimeEmf = "image/emf";
inline constexpr const char* kMimeEmfAlt = "image/x-emf";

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

// The picture's natural size in pixels (its frame at 96 pixels per inch), made to fit in
// kMaxRenderSide on each side keeping its shape; empty when the image is not a sound metafile
// or has no area.
constexpr int32_t kMaxRenderSide = 4096;
std::optional<Size> EmfRenderSize(std::string_view emfBytes);
// The picture played on white at that size, as PNG bytes; empty when it cannot be rendered.
std::optional<std::string> RenderEmfAsPng(std::string_view emfBytes);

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
    // Works whether open or not, as a menu's enabled state needs it.
    bool IsFormatAvailable(ClipFormat format) const;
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

private:
    bool open_ = false;
};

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
