// Asking the owner of an X selection what it offers, on a display connection of our own, so
// that it can be done from any thread and given up after a time limit: a program that has
// stopped answering holds no one up for longer than that.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct SelectionOffer {
    bool answered = false;            // false: the owner let the time limit pass
    std::vector<std::string> types;   // the target names it offers; empty with no owner
};

// `selection` is "CLIPBOARD" or "PRIMARY", on the display DISPLAY names. Empty when that
// display cannot be reached (or the build has no X11 client library).
std::optional<SelectionOffer> AskSelectionTargets(const char* selection, std::chrono::milliseconds limit);

}  // namespace plat
