// The library that ships: every entry of its index reads without a message into a shape of
// positive size.
#include "platform/qt/DialogsTesting.h"
#include "figure/shapes/ShapeLibrary.h"
#include "figure/shapes/cPath.h"

#include <gtest/gtest.h>

#include <string>

namespace figure::library {
namespace {

TEST(ShippedLibrary, EveryEntryLoadsQuietlyIntoAShape) {
    const std::string folder = SHIPPED_SHAPE_PATHS;
    plat::ScopedDialogScript script;  // any message fails the test
    const ShapeList list = ReadShapeList(folder + "ShapeList.txt");
    ASSERT_TRUE(list.ok) << list.message;
    int entries = 0;
    for (const ShapeListNode& node : list.nodes) {
        if (node.folder) continue;
        ++entries;
        cPath path;
        const LoadResult r = LoadFile(folder + node.reference, path);
        EXPECT_TRUE(r.ok) << node.text << ": " << r.message;
        EXPECT_TRUE(script.Calls().empty()) << node.text;
        EXPECT_GT(path.Elements().size(), 1u) << node.text;
        EXPECT_NEAR(path.Extent(), 1, 1e-9) << node.text;
        // Something is drawn: a draw element, or the open path drawn at the end.
        EXPECT_LT(path.Elements().front().command, cPath::kDrawPath) << node.text;
        EXPECT_FALSE(node.text.empty());
    }
    EXPECT_GE(entries, 40);
}

}  // namespace
}  // namespace figure::library
