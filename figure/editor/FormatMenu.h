// What the Format menu offers for the page's current object: which of its items show, which
// are checked, whether the menu itself is enabled, and the Grid menu's "Grid Visible" check
// when the grid is current. A function of the page alone, so that the main window's
// UpdateMenus only applies it and tests can read it without a window.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace figure {

class cFigureDocument;

struct FormatMenuState {
    // The Format title (and so the popup of an object).
    bool Enabled = false;
    // Items of the Format menu shown, by control name ("mnuRadiusSize", "mnuPenStyleTitle",
    // "mnuFormatBar2"); "mnuVisible" and "mnuFormatBar1" always show.
    std::set<std::string> Shown;
    // Checked items: "mnuAligned", "mnuVisible", and one item of each array that shows, by
    // name and index ("mnuArrowStyle(0)", "mnuAngleNumber(2)", "mnuPenStyle(1)").
    std::set<std::string> Checked;
    // "Grid Visible" when the grid is current; left as it is otherwise.
    std::optional<bool> GridVisible;

    bool Shows(const std::string& name) const { return Shown.count(name) != 0; }
    bool Checks(const std::string& name) const { return Checked.count(name) != 0; }
};

// The items that UpdateMenus shows or hides (the others of the Format menu always show).
inline constexpr const char* kHideableFormatItems[] = {
    "mnuEditObject",  "mnuDetach",          "mnuRotateArrow",   "mnuArrowStyleTitle", "mnuReverseArrow",
    "mnuAngleStyleTitle", "mnuAngleNumberTitle", "mnuRadiusSize", "mnuPenStyleTitle", "mnuPenWidth",
    "mnuPenColor",    "mnuFillStyleTitle",  "mnuFillColor",     "mnuAligned",         "mnuBringToFront",
    "mnuSendToBack",  "mnuFormatBar2",      "mnuFormatBar3",    "mnuDelete",
};

FormatMenuState FitFormatMenu(const cFigureDocument& Page);

// "mnuArrowStyle(2)"
std::string ArrayItem(const char* name, int index);

}  // namespace figure
