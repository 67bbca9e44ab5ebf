/*
 * Looks up the set kinds in one fixed array, by stored class name or by the name the editor uses,
 * and makes an empty set of a stored kind.
 */
#include "graph/model/SetKinds.h"

#include "graph/model/cEquationSet.h"
#include "graph/model/cInequalitySet.h"
#include "graph/model/cPointSet.h"

namespace graph::SetKinds {

namespace {

// The order here is the order All gives; each lookup walks it and returns the first kind that
// matches.
const SetKind* const kKinds[] = {&cEquationSet::kKind, &cInequalitySet::kKind, &cPointSet::kKind};

}  // namespace

std::span<const SetKind* const> All() { return kKinds; }

const SetKind* Stored(std::string_view ClassName) {
    for (const SetKind* kind : kKinds)
        if (ClassName == kind->ClassName) return kind;
    return nullptr;
}

const SetKind* Named(std::string_view Name) {
    for (const SetKind* kind : kKinds)
        if (Name == kind->Name) return kind;
    return nullptr;
}

std::unique_ptr<cGraphSet> Make(std::string_view ClassName) {
    const SetKind* kind = Stored(ClassName);
    // A class name no kind has gives null rather than a set, and the reader decides what that
    // means.
    return kind ? kind->Make() : nullptr;
}

}  // namespace graph::SetKinds
