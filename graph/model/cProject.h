// The whole graph the editor holds: its grid, the shared GraphSpace and the sets in tab order,
// with CurrentSet the one whose items the window lists. Set names are unique keys. The data
// string is written and read here in one piece; a refused string leaves nothing half-read, and
// an axis that no longer passes the grid's check is reset and told through LoadNotice.
#pragma once

#include "storage/cBinaryFile.h"
#include "graph/model/cEquationSet.h"
#include "graph/model/cGraphSet.h"
#include "graph/model/cGrid.h"
#include "graph/model/cInequalitySet.h"
#include "graph/model/cPointSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

class cProject {
public:
    // Resets GraphSpace to the defaults: the project and the space live and die together.
    cProject();
    cProject(const cProject&) = delete;
    cProject& operator=(const cProject&) = delete;

private:
    // First member, so the space is fresh before the grid's constructor measures it.
    struct SpaceReset {
        SpaceReset();
    } spaceReset_;

public:
    // Written and read with the record; nothing else uses it.
    std::string Name = "Project1";
    cGrid Grid;
    // One of GraphSets once the project holds sets; null while it holds none.
    cGraphSet* CurrentSet = nullptr;
    // Tab order, drawing order (later sets over earlier ones) and record order. Names are
    // unique.
    std::vector<std::unique_ptr<cGraphSet>> GraphSets;

    // The magic number and format version at the head of every graph data string.
    static constexpr int32_t kMagic = 1300;
    static constexpr int32_t kFormatVersion = 100;

    // "Inequalities", "Equations" and "Points", in this order, with "Equations" current.
    void CreateDefaultSets();
    // A new set of the kind at the end, made current. An empty name gives the kind's word
    // ("Equations", "Inequalities", "Points") followed by the raised set counter; a name already
    // in use is passed over to the next number, or (when given) gets one.
    cGraphSet* CreateSet(const SetKind& Kind, std::string_view ItemName);
    // The same, for each kind.
    cEquationSet* CreateEquationSet(std::string_view ItemName);
    cInequalitySet* CreateInequalitySet(std::string_view ItemName);
    cPointSet* CreatePointSet(std::string_view ItemName);
    // Removes the set of that name (none: nothing) and makes the first set current.
    void DeleteItem(std::string_view Name);
    cGraphSet* Find(std::string_view Name) const;
    // Grid under or over the sets as GridOnTop says; the sets are clipped to the visible range,
    // an ellipse for a polar grid. Nothing without DrawDC.
    void Draw();
    void Edit() { Grid.Edit(); }
    std::string ToString() const { return Grid.ToString(); }

    // The graph record. Save raises storage::BinaryFileError, naming what, when a value the
    // user gave cannot be kept (a coordinate or domain end beyond the float field, more items
    // than a count holds): nothing is ever stored in place of it.
    // Load reads a whole data string into a fresh project. It raises storage::BinaryFileError
    // whose text is one sentence giving the reason on data that ends early, data that goes on
    // after the graph, a graph without sets, an unknown kind of set, two sets (or two items of
    // a set) of one name, or a current set that names none; the project is then half read and
    // is to be replaced. An axis that cannot be kept takes its defaults (see cGrid::Load) and
    // LoadNotice says so.
    void Save(storage::cBinaryFile& BinFile) const;
    void Load(storage::cBinaryFile& BinFile);

    // Cleared by Load; after it, a sentence for the user when the graph opened with a part put
    // back to its defaults (e.g. "The X axis could not be read and was reset to its
    // defaults."), or "".
    std::string LoadNotice;

    int32_t SetCounter() const { return setCounter_; }

private:
    void LoadRecord(storage::cBinaryFile& BinFile);

    // Counts every set created since the graph was first made; saved, so names continue.
    int32_t setCounter_ = 0;
};

}  // namespace graph
