#include "NBFramework/Renderer/ColorRectListT.h"
#include "NBFramework/Renderer/PolylineT.h"

#include <gtest/gtest.h>

#include <memory>

namespace NBTest
{

// The renderers key cached paths on the handle: a list made where a freed one lay must not share
// its handle, and a copy is a list of its own.
TEST(DrawingListHandleTest, EveryListGetsAHandleOfItsOwn)
{
    auto first = std::make_unique<NB::PolylineT<float>>();
    const uint64_t freedHandle = first->GetHandle();
    first.reset();
    auto second = std::make_unique<NB::PolylineT<float>>();
    EXPECT_NE(second->GetHandle(), freedHandle);
    const NB::PolylineT<float> copy(*second);
    EXPECT_NE(copy.GetHandle(), second->GetHandle());
    const NB::ColorRectListT<float> list;
    const NB::ColorRectListT<float> listCopy(list);
    EXPECT_NE(list.GetHandle(), listCopy.GetHandle());
}

TEST(DrawingListHandleTest, ChangesMarkThePolylineAndCountRevisions)
{
    NB::PolylineT<float> polyline;
    polyline.SetChanged(false);
    const uint64_t revision = polyline.GetRevision();
    polyline.Append({1, 2});
    EXPECT_TRUE(polyline.IsChanged());
    EXPECT_GT(polyline.GetRevision(), revision);
    polyline.SetChanged(false);
    const uint64_t cleared = polyline.GetRevision();
    EXPECT_FALSE(polyline.IsChanged());
    polyline.SetPoint(0, {3, 4});
    EXPECT_GT(polyline.GetRevision(), cleared);
    EXPECT_EQ(polyline.GetPoint(0).x, 3.0f);
}

} // namespace NBTest
