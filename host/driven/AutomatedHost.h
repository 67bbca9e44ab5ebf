// A stand-in for the person at the host's keyboard, for the end-to-end tests that run the real
// programs' code: built only into the host's test variant (orvanel_driven), never into the
// shipped program, and even there it exists only when ORV_ORVANEL_TEST_LOG names a log file,
// and is inert otherwise.
//
// When active it answers every message box and file dialog of the host from queues the test
// fills (a message box without a queued answer gets its Escape answer, a file dialog without one
// is cancelled), writing "Message <title>|<text>" and "File <title>" to the log first; confirms
// the print dialog with the printer the test chose ("Print <from>-<to>"); logs
// "Started <state>" once the main window shows its first project; and serves an object of its
// own, "Orvanel.AutomatedHost", through which a test acts in the host as a user would:
//   TestCommand(name)        clicks the menu command, Insert entry (mnuAddIns1, ...) or toolbar
//                            button of that name (queued, so what it opens does not hold the
//                            caller); false when there is none
//   TestClick(x, y)          a left click at that point of the page (queued)
//   TestDoubleClick(x, y)    a left double-click there: edits the item under it (queued)
//   TestDrag(x1, y1, x2, y2) a left-button drag on the page from one point to the other (queued)
//   TestAnswer(answers)      queues answers for the next message boxes: "Yes,No,Cancel,OK"
//   TestFile(path)           queues the path the next file dialog chooses ("" cancels)
//   TestPrinter(path)        makes a PDF printer writing at path the current printer
//   TestState()              "projects=1 current=1 name=Untitled1 page=1/1 updated=0
//                            items=S1:Sumbrel,S2:Curvane1"
//   TestItem(name)           "S1 Sumbrel page=1 left=40 top=70 width=120 height=30 selected=1"
//                            for the current project's item, "" when there is none
//   TestItemData(name)       that item's data string
//   TestItemPicture(name)    that item's picture as a metafile string
//   TestPagePicture(index)   the page's picture (as printed and exported) as a metafile string
#pragma once

#include <string>

namespace host::AutomatedHost {

inline constexpr const char* kLogVariable = "ORV_ORVANEL_TEST_LOG";
inline constexpr const char* kProgId = "Orvanel.AutomatedHost";

bool Active();
// Takes over the dialogs and starts serving (call once the application object exists, before
// start-up, so that start-up's own messages are answered too). Nothing when inactive.
void Start();
// Appends a line to the log (nothing when inactive).
void Log(const std::string& line);
// The host's state as TestState gives it.
std::string State();

}  // namespace host::AutomatedHost
