// The kinds of set: one registry finds each by the code the record stores and by the name the
// editor says, makes its empty sets, and a set knows its kind and lists its own items.
#include "graph/model/SetKinds.h"

#include "graph/model/cEquationSet.h"
#include "graph/model/cInequalitySet.h"
#include "graph/model/cPointSet.h"
#include "graph/model/cProject.h"
#include "graph/model/mGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace graph {
namespace {

TEST(SetKinds, EachKindIsFoundByItsStoredCodeAndItsNameAndMakesItsOwnSets) {
    struct Case {
        const char* code;
        const char* name;
        const char* word;
        const char* icon;
        bool dialog;
    };
    // In the order the editor offers them.
    const Case kCases[] = {
        {"cEquationSet", "Equation", "Equations", "FX", false},
        {"cInequalitySet", "Inequality", "Inequalities", "Inequality", true},
        {"cPointSet", "Point", "Points", "Point", true},
    };
    ASSERT_EQ(SetKinds::All().size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        const SetKind* kind = SetKinds::All()[i];
        EXPECT_EQ(SetKinds::Stored(c.code), kind) << c.code;
        EXPECT_EQ(SetKinds::Named(c.name), kind) << c.name;
        EXPECT_EQ(kind->Word, c.word);
        EXPECT_EQ(kind->IconKey, c.icon);
        EXPECT_EQ(kind->HasDialog, c.dialog) << c.code;
        const auto set = SetKinds::Make(c.code);
        ASSERT_NE(set, nullptr) << c.code;
        EXPECT_EQ(&set->Kind(), kind);
        EXPECT_STREQ(set->ClassName(), c.code);
    }
    // Codes and names are not mixed, and are compared exactly.
    for (const char* unknown : {"", "Equation", "cequationset", "cEquationSet ", "cElephantSet", "Equations"}) {
        EXPECT_EQ(SetKinds::Stored(unknown), nullptr) << unknown;
        EXPECT_EQ(SetKinds::Make(unknown), nullptr) << unknown;
    }
    EXPECT_EQ(SetKinds::Named("cPointSet"), nullptr);
    EXPECT_EQ(SetKinds::Named("point"), nullptr);
}

TEST(SetKinds, ASetListsItsOwnItemsInOrderAndFindsThemByName) {
    GraphSpace = cSpace();
    cProject project;
    for (const SetKind* kind : SetKinds::All()) {
        cGraphSet* set = project.CreateSet(*kind, "");
        EXPECT_EQ(project.CurrentSet, set);
        EXPECT_EQ(&set->Kind(), kind);
        EXPECT_TRUE(set->Items().empty());
        cGraphItem* first = set->CreateItem();
        cGraphItem* second = set->CreateItem();
        EXPECT_EQ(set->Items(), (std::vector<cGraphItem*>{first, second})) << kind->ClassName;
        EXPECT_EQ(set->FindItem(second->Name), second);
        EXPECT_EQ(set->FindItem("Nothing"), nullptr);
        set->DeleteItem(first->Name);
        EXPECT_EQ(set->Items(), std::vector<cGraphItem*>{second});
    }
    // Sets of each kind take the kind's word and the set counter.
    std::vector<std::string> names;
    for (const auto& set : project.GraphSets) names.push_back(set->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Equations1", "Inequalities2", "Points3"}));
    EXPECT_EQ(project.CreateSet(cPointSet::kKind, "Points3")->Name, "Points35") << "a name in use gets the next number";
}

}  // namespace
}  // namespace graph
