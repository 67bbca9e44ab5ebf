#include "graph/model/ItemList.h"

#include "storage/cBinaryFile.h"
#include "graph/model/cEquationSet.h"
#include "graph/model/cInequalitySet.h"
#include "graph/model/cPointSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace graph {
namespace {

// Each kind of set with the word its new items are named with and the word its refusal of two
// items of one name uses.
struct SetCase {
    const char* kind;
    std::function<std::unique_ptr<cGraphSet>()> make;
    std::function<size_t(const cGraphSet&)> count;
    std::string word;
    std::string plural;
};

const SetCase kSetCases[] = {
    {"equation set", [] { return std::make_unique<cEquationSet>(); },
     [](const cGraphSet& s) { return static_cast<const cEquationSet&>(s).Equations.size(); }, "Equation", "curves"},
    {"inequality set", [] { return std::make_unique<cInequalitySet>(); },
     [](const cGraphSet& s) { return static_cast<const cInequalitySet&>(s).Equations.size(); }, "Equation",
     "inequalities"},
    {"point set", [] { return std::make_unique<cPointSet>(); },
     [](const cGraphSet& s) { return static_cast<const cPointSet&>(s).Points.size(); }, "Point", "points"},
};

TEST(ItemList, EveryKindOfSetNamesKeepsAndRefusesItsItemsInItsOwnWords) {
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.kind);
        auto set = c.make();
        set->Name = "S";
        EXPECT_EQ(set->CreateItem()->Name, c.word + "1");
        set->CreateItem()->Name = "Same";
        EXPECT_EQ(set->CreateItem()->Name, c.word + "3");

        // Read back, the items and the counter are the set's again, byte for byte.
        storage::cBinaryFile saved;
        set->Save(saved);
        const std::string bytes = saved.SaveToString();
        saved.Reset();
        auto back = c.make();
        back->Load(saved);
        EXPECT_EQ(c.count(*back), 3u);
        storage::cBinaryFile again;
        back->Save(again);
        EXPECT_EQ(again.SaveToString(), bytes);
        EXPECT_EQ(back->CreateItem()->Name, c.word + "4");

        // A second item of one name is refused, and the set read into stays as it was.
        set->CreateItem()->Name = "Same";
        storage::cBinaryFile twins;
        set->Save(twins);
        twins.Reset();
        auto keep = c.make();
        keep->Name = "keep";
        keep->CreateItem();
        try {
            keep->Load(twins);
            ADD_FAILURE() << "loaded";
        } catch (const storage::BinaryFileError& e) {
            EXPECT_EQ(e.what(), "Two " + c.plural + " of the set \"S\" are named \"Same\".");
        }
        EXPECT_EQ(keep->Name, "keep");
        EXPECT_EQ(c.count(*keep), 1u);
        EXPECT_EQ(keep->CreateItem()->Name, c.word + "2");
    }
}

}  // namespace
}  // namespace graph
