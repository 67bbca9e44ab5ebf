/*
 * Connects the figure editor to the add-in test harness. DrivenProgram gives plat::AddInUser the
 * program, the log variable, a state reporter and AddMembers. AddMembers registers the members
 * every editor shares and two page-input methods. State writes a one-line summary of the editor
 * window and its page. TestMouse and TestKey check their arguments at once but queue the page
 * calls on the editor's event loop with a zero-delay timer, so the host's call returns before the
 * input is handled.
 */
#include "figure/driven/AutomatedUser.h"

#include "platform/addin/AddInUser.h"
#include "platform/automation/Automation.h"
#include "storage/cBinaryFile.h"
#include "figure/shapes/cGrid.h"
#include "figure/editor/fMDI.h"
#include "figure/shapes/mGlobals.h"
#include "figure/editor/document/mMain.h"
#include "figure/editor/mStartup.h"

#include <QAction>
#include <QTimer>

#include <sstream>

namespace figure::AutomatedUser {

plat::AddInProgram DrivenProgram() {
    return plat::AddInUser::Driven(
        TessikProgram(), kLogVariable, [] { return State(Editor()); },
        [](plat::ServedObject& link) { AddMembers(link); });
}

std::string State(fMDI& editor) {
    cFigureDocument& page = editor.Page();
    std::ostringstream state;
    // Fields are space-separated name=value pairs in this fixed order, with flags written as 1 or
    // 0; grid reports whether the page's current grid is visible.
    state << "visible=" << (editor.isVisible() ? 1 : 0) << " caption=" << editor.windowTitle().toStdString()
          << " scale=" << Scale << " objects=" << page.ObjectCount() << " graphs=" << page.GraphItems.size()
          << " grid=" << (page.CurrentGrid()->IsVisible ? 1 : 0) << " current=" << page.CurrentType()
          << " update=" << (editor.mnuUpdate->isEnabled() ? 1 : 0) << " item=" << editor.LinkItemName()
          << " sender=" << editor.LinkSenderName();
    return state.str();
}

void AddMembers(plat::ServedObject& link) {
    plat::AddInUser::AddMembers(link, plat::AddInUser::Editor{
                                          .Window = []() -> QWidget& { return Editor(); },
                                          .CloseByMenu = [] { Editor().mnuClose_Click(); },
                                          .State = [] { return State(Editor()); },
                                          .Data =
                                              [] {
                                                  // The page is serialized through its own Save into a
                                                  // binary file object, and the bytes come back as a
                                                  // string.
                                                  storage::cBinaryFile data;
                                                  Editor().Page().Save(data);
                                                  return data.SaveToString();
                                              },
                                          .FindCommand = [](const QString& name) { return Editor().Command(name); },
                                      });
    using Args = std::vector<plat::Variant>;
    // Takes exactly three arguments: the kind as bytes, then x and y as 32-bit integers.
    link.AddMethod("TestMouse", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 3);
        const std::string kind = plat::ServedObject::ArgBytes(a, 0);
        const int32_t x = plat::ServedObject::ArgInt32(a, 1);
        const int32_t y = plat::ServedObject::ArgInt32(a, 2);
        cFigureDocument& page = Editor().Page();
        // Queued, as the user's own input comes between the host's calls.
        QTimer::singleShot(0, &Editor(), [&page, kind, x, y] {
            // Any other kind reaches none of these branches, so the queued call does nothing.
            if (kind == "down") page.MouseDown(MouseButton::Left, x, y);
            else if (kind == "rdown") page.MouseDown(MouseButton::Right, x, y);
            else if (kind == "move") page.MouseMove(x, y);
            else if (kind == "up") page.MouseUp(MouseButton::Left);
            else if (kind == "dbl") page.DoubleClick();
        });
        // Computed before the queued call runs: true only for the five known kinds, so "click"
        // returns false and changes nothing.
        return plat::Variant(kind == "down" || kind == "rdown" || kind == "move" || kind == "up" || kind == "dbl");
    });
    link.AddMethod("TestKey", [](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        const int32_t code = plat::ServedObject::ArgInt32(a, 0);
        // Press and release run together in one queued call, with the editor looked up again when
        // it runs.
        QTimer::singleShot(0, &Editor(), [code] {
            Editor().Page().KeyDown(code);
            Editor().Page().KeyUp(code);
        });
        return plat::Variant(true);
    });
}

}  // namespace figure::AutomatedUser
