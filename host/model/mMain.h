// State the whole host shares: the projects and which one is current, the pixel/HIMETRIC scale,
// the context items draw into, the page window, the add-ins, the private clipboard format and
// a few shared drawing objects.
//
// Message boxes: the model reports through plat::Dialogs() / plat::MsgBox of
// platform/DialogService.h, which is part of the widget-free `platform` library (the Qt
// dialogs in platform_qt register themselves as the default service of the programs). So the
// model links no Qt Widgets and runs headless; tests install plat::ScopedDialogScript
// (platform/qt/DialogsTesting.h) to answer and record the boxes.
#pragma once

#include "platform/Clipboard.h"
#include "platform/DeviceContext.h"
#include "platform/GdiTypes.h"
#include "host/model/HostWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class cProject;
class cPage;

// Opens an item in its add-in (the add-in list provides it; tests use a fake).
class AddInOpener {
public:
    virtual ~AddInOpener() = default;
    virtual void OpenAddIn(const std::string& type, const std::string& name, const std::string& data) = 0;
};

// The name of the host's private clipboard format (the stream of copied items).
inline constexpr const char* kClipboardFormatName = "Orvanel1";
// The type of items that hold a picture alone.
inline constexpr const char* kPictureType = "Picture";
// Scale of a new project: HIMETRIC per pixel.
constexpr float kDefaultScale = 26.0f;

// The open projects in the order they were opened (CurrentProjectIndex counts from 1).
extern std::vector<std::shared_ptr<cProject>> Projects;
extern cProject* CurrentProject;
extern int32_t CurrentProjectIndex;
extern cPage* CurrentPage;
extern float Scale;
// Where items draw: the page window's context or the context of a picture being recorded.
// Null draws nothing.
extern plat::DeviceContext* DrawDC;
extern plat::Rect PageRect;
extern AddInOpener* AddIns;
extern plat::ClipFormat ClipboardFormat;
extern int32_t UntitledCount;

extern plat::GdiHandle NullBrush;
extern plat::GdiHandle WhiteBrush;
extern plat::GdiHandle RedBrush;
extern plat::GdiHandle RedPen;

// Makes the shared brushes and pen (start-up) and deletes them again (main window closing).
void CreateGdiObjects();
void DeleteGdiObjects();

// "Orvanel 1.1.5" and the web address in a tiny white font at (X, Y) of DrawDC.
void DrawIdentText(int32_t X, int32_t Y);
// The identification text: "Orvanel " and the program version.
std::string IdentText();

// The name for a new item: "S" and the current project's next item number. Without a current
// project (tools, tests) a process-wide counter gives the numbers.
std::string NewItemName();

// round() of the model: to nearest, halves to even; values beyond 32 bits are clamped.
int32_t RoundPixels(double value);

}  // namespace host
