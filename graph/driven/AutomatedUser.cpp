/*
 * Builds the test variant of the program and the members its automated user serves. DrivenProgram
 * passes the program, the log variable and two callbacks to plat::AddInUser, and both callbacks
 * reach the window through Editor(). State writes the editor as space-separated key=value pairs.
 * AddMembers registers the shared members through AddInUser and then adds TestTab.
 */
#include "graph/driven/AutomatedUser.h"

#include "platform/addin/AddInUser.h"
#include "platform/automation/Automation.h"
#include "platform/FontEngine.h"
#include "storage/cBinaryFile.h"
#include "graph/ui/fPage.h"
#include "graph/model/mGlobals.h"
#include "graph/ui/mStartup.h"

#include <QListWidget>
#include <QTabBar>

#include <sstream>

namespace graph::AutomatedUser {

plat::AddInProgram DrivenProgram() {
    return plat::AddInUser::Driven(
        CurvaneProgram(), kLogVariable, [] { return State(Editor()); },
        [](plat::ServedObject& link) { AddMembers(link, &Editor); });
}

std::string State(fPage& editor) {
    std::ostringstream state;
    cProject& project = editor.Project();
    std::string sets;
    // The set names are joined with commas, with no comma before the first name; a project with no
    // sets gives an empty value.
    for (const auto& set : project.GraphSets) sets += (sets.empty() ? "" : ",") + set->Name;
    state << "visible=" << (editor.isVisible() ? 1 : 0)
          << " caption=" << editor.windowTitle().toStdString() << " scale=" << Scale << " sets=" << sets
          << " current=" << (project.CurrentSet ? project.CurrentSet->Name : std::string())
          << " items=" << editor.ListView->count() << " update=" << (editor.mnuUpdate->isEnabled() ? 1 : 0)
          << " item=" << editor.ObjName() << " sender=" << editor.SenderName();
    return state.str();
}

// Each member calls editor() when it runs rather than when it is added, so it always works on the
// window that exists at that time.
void AddMembers(plat::ServedObject& link, std::function<fPage&()> editor) {
    plat::AddInUser::AddMembers(link, plat::AddInUser::Editor{
                                          .Window = [editor]() -> QWidget& { return editor(); },
                                          .CloseByMenu = [editor] { editor().mnuClose_Click(); },
                                          .State = [editor] { return State(editor()); },
                                          .Data =
                                              [editor] {
                                                  // Data serialises the project into a binary file in
                                                  // memory and returns its bytes, so nothing is
                                                  // written to disk.
                                                  storage::cBinaryFile data;
                                                  editor().Project().Save(data);
                                                  return data.SaveToString();
                                              },
                                          .FindCommand = {},
                                      });
    using Args = std::vector<plat::Variant>;
    // TestTab takes exactly one argument, converts its ANSI bytes to Unicode and selects the first
    // tab whose text matches exactly. It returns false if no tab matches.
    link.AddMethod("TestTab", [editor](const Args& a) {
        plat::ServedObject::ExpectCount(a, 1);
        const QString name = plat::AnsiToUnicode(plat::ServedObject::ArgBytes(a, 0));
        fPage& window = editor();
        for (int i = 0; i < window.TabStrip->count(); ++i)
            if (window.TabStrip->tabText(i) == name) {
                window.TabStrip->setCurrentIndex(i);
                return plat::Variant(true);
            }
        return plat::Variant(false);
    });
}

}  // namespace graph::AutomatedUser
