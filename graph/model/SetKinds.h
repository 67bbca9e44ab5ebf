// The kinds of set a graph holds, each described once: what the record stores to name it, what
// the editor calls its items, its default name, its picture and whether it has a dialog of its
// own. The graph reader makes sets by the stored code and the window builds its tab popup, Add
// button and item list from the kind, so a new kind of set is a new entry here and nothing
// switches on the kind anywhere else.
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace graph {

class cGraphSet;

struct SetKind {
    // Stored before each set's own record: "cEquationSet".
    const char* ClassName;
    // One item, as the editor's commands name it: "Add Point" makes one, "Add Point Set" a set.
    std::string_view Name;
    // A new set's name when none is given, before the set counter: "Points".
    std::string_view Word;
    // The picture of the set's tab, its Add button and its entries (see GraphIcon).
    std::string_view IconKey;
    // The set has a dialog of its own, which More Options opens; a curve set has none.
    bool HasDialog;
    // An empty set of this kind.
    std::unique_ptr<cGraphSet> (*Make)();
};

namespace SetKinds {

// Every kind, in the order the editor offers them.
std::span<const SetKind* const> All();
// The kind of a stored code, or of a name as the editor says it; null for any other.
const SetKind* Stored(std::string_view ClassName);
const SetKind* Named(std::string_view Name);
// An empty set of the kind a record names, or null for a code no kind has.
std::unique_ptr<cGraphSet> Make(std::string_view ClassName);

}  // namespace SetKinds

}  // namespace graph
