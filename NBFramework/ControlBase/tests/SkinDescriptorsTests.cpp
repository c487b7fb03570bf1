/*
 * Checks the descriptor classes on their own, building each one through its static Create function
 * instead of reading a skin document. The tests pin down what later stages rely on: which parts a
 * clone shares with its source, how children are ordered, which inputs make a factory return null,
 * and which values count as not set. Each test makes its own descriptors, so they share no state
 * and can run in any order.
 */
#include "NBFramework/ControlBase/ControlDescriptor.h"
#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/ControlBase/SkinDescriptor.h"
#include "NBFramework/ControlBase/VisualPartDescriptor.h"

#include <gtest/gtest.h>

using namespace NB;

namespace
{

// Serves as a recognisable function address for the clone test, which compares the pointer and
// doesn't call it; the body only hands the caller's reference back.
RCPtr<LControl>& NoControl(RCPtr<LControl>& out, LControl*, const RCPtr<LControlDescriptor>&) { return out; }

} // namespace

TEST(ControlDescriptor, CloneSharesEverythingButTheNameAndTheChildArray)
{
    const RCPtr<LControlDescriptor> root = LControlDescriptor::Create(L"Application", L"Tessery", nullptr);
    const RCPtr<LControlDescriptor> list =
        LControlDescriptor::Create(L"Framework.ListBox", L"list", root.Get());
    const RCPtr<LControlDescriptor> item =
        LControlDescriptor::Create(L"Framework.Label", L"text", list.Get());
    // Every shareable member gets a non-null value before cloning. Two null members would compare
    // equal and prove nothing.
    list->AddSubControl(item);
    list->SetLayout(LLayoutDescriptor::Create());
    list->SetSkin(LSkinDescriptor::Create(L"listSkin"));
    list->SetCreateParams(LStringTable::Create());
    list->SetCreateFunction(NoControl);

    // The clone keeps the source's parent pointer, so the comparisons below use object identity:
    // equal contents in a separate copy would not pass.
    const RCPtr<LControlDescriptor> renamed = list->CloneWithName(L"ItemControl3");
    EXPECT_TRUE(renamed->GetName() == L"ItemControl3");
    EXPECT_TRUE(renamed->GetClass() == L"Framework.ListBox");
    EXPECT_EQ(renamed->GetParent(), root.Get());
    EXPECT_EQ(renamed->GetLayout().Get(), list->GetLayout().Get());
    EXPECT_EQ(renamed->GetSkin().Get(), list->GetSkin().Get());
    EXPECT_EQ(renamed->GetCreateParams().Get(), list->GetCreateParams().Get());
    EXPECT_EQ(renamed->GetCreateFunction(), &NoControl);
    ASSERT_EQ(renamed->GetSubControls().GetCount(), 1);
    EXPECT_EQ(renamed->GetSubControls()[0].Get(), item.Get()) << "children are shared, not copied";

    // Adding to the clone shows that only the child objects are shared, not the array holding
    // them. The clone grows to two children while the source stays at one.
    renamed->AddSubControl(LControlDescriptor::Create(L"Framework.Label", L"extra", renamed.Get()));
    EXPECT_EQ(list->GetSubControls().GetCount(), 1) << "the clone has its own child array";
    // An empty name means no renaming: the clone keeps the source's name.
    EXPECT_TRUE(list->CloneWithName(L"")->GetName() == L"list");
}

TEST(ControlDescriptor, SortsChildrenStablyByLayoutOrder)
{
    // More than 32 children: the run where an unstable sort would start to reorder equals.
    const RCPtr<LControlDescriptor> parent =
        LControlDescriptor::Create(L"Framework.Panel", L"panel", nullptr);
    const int kChildren = 40;
    for (int i = 0; i < kChildren; ++i)
    {
        const RCPtr<LControlDescriptor> child =
            LControlDescriptor::Create(L"Framework.Label", String::Format(L"c%d", i), parent.Get());
        RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
        // Indexes divisible by 3 get order 1 and the others order 0. The sorted sequence must
        // therefore be c1, c2, c4 and so on up to c38, followed by c0, c3 up to c39.
        layout->SetLayoutOrder(i % 3 == 0 ? 1 : 0);
        child->SetLayout(layout);
        parent->AddSubControl(child);
    }
    parent->SortSubControlsByLayoutOrder();
    // Starting at -1 lets the first child pass, since its order is 0 and its index 1.
    int previousOrder = -1, previousIndex = -1;
    for (int i = 0; i < kChildren; ++i)
    {
        const RCPtr<LControlDescriptor>& child = parent->GetSubControls()[i];
        const int order = child->GetLayout()->GetLayoutOrder();
        // Skips the leading letter, so that "c38" reads as 38, the position at which the child was
        // added.
        const int index = _wtoi(child->GetName().GetData() + 1);
        ASSERT_GE(order, previousOrder);
        // Indexes are compared only within a run of equal orders. Where the order steps from 0 to
        // 1 the index drops from 38 to 0, which is correct.
        if (order == previousOrder)
        {
            EXPECT_GT(index, previousIndex) << "equal orders keep document order";
        }
        previousOrder = order;
        previousIndex = index;
    }
}

TEST(LookList, EntriesNotAssignedStayNull)
{
    const RCPtr<LLookList> list = CreateLookList(14);
    ASSERT_EQ(list->GetCount(), 14);
    (*list)[0] = LLookDescriptor::Create(L"normal");
    (*list)[3] = LLookDescriptor::Create(L"focused");
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(static_cast<bool>((*list)[i]), i == 0 || i == 3) << i;
}

TEST(DockedPart, WidthAndHeightCountOnlyAboveZero)
{
    const RCPtr<LColorizer> fill =
        LColorizer::Create(L"fill", LColorizer::kSolidFill, Color(), Color(), 0, 0, 0, 0);
    const RCPtr<LVisualPartDescriptor> part =
        LVisualPartDescriptor::CreateWithColorizer(L"back", 4, 4, LVisualPartDescriptor::kTile, fill, 1, {});
    LDockedPart::Docking docking;
    // Zero stands for a size that was not given, so HasWidth is false here, while the height of 12
    // counts and is returned unchanged.
    docking.width = 0;
    docking.height = 12;
    const RCPtr<LDockedPart> docked = LDockedPart::Create(part, docking);
    EXPECT_FALSE(docked->HasWidth());
    EXPECT_TRUE(docked->HasHeight());
    EXPECT_EQ(docked->GetHeight(), 12);
}

TEST(VisualPartDescriptor, NeedsAnImageOrAColorizer)
{
    // A default image reference has an empty path, which counts as no image. With a null colorizer
    // as well there is nothing to draw, and the factory returns null.
    ImageReference image;
    EXPECT_FALSE(LVisualPartDescriptor::CreateWithImage(L"p", image, 0, nullptr, 1, {}));
    EXPECT_FALSE(LVisualPartDescriptor::CreateWithColorizer(L"p", 8, 8, 0, nullptr, 1, {}));

    image.path = L"::buttons.png";
    image.x = 4;
    image.width = 32;
    image.height = 20;
    // No separate size is passed with an image: the part takes 32 by 20 from the reference. The
    // resize type 2 comes back as kCenter.
    const RCPtr<LVisualPartDescriptor> part =
        LVisualPartDescriptor::CreateWithImage(L"p", image, 2, nullptr, 0.5f, {});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetWidth(), 32);
    EXPECT_EQ(part->GetHeight(), 20);
    EXPECT_EQ(part->GetImage().x, 4);
    EXPECT_EQ(part->GetResizeType(), LVisualPartDescriptor::kCenter);
    EXPECT_EQ(part->GetColorizerAlphaMod(), 0.5f);
    EXPECT_FALSE(part->GetVisualPart());
}

TEST(LookDescriptor, TextPropertiesMarkTheLook)
{
    const RCPtr<LLookDescriptor> look = LLookDescriptor::Create(L"label");
    ASSERT_TRUE(look);
    EXPECT_FALSE(look->HasTextProperties());
    EXPECT_FALSE(look->GetClientPart());
    LLookDescriptor::TextProperties text;
    text.hAlign = 0.5f;
    text.bottomAbs = -3;
    // A null foreground part is accepted: the call returns 0 and the look still counts as having
    // text properties.
    EXPECT_EQ(look->SetTextProperties(text, nullptr), 0);
    EXPECT_TRUE(look->HasTextProperties());
    EXPECT_EQ(look->GetTextProperties().hAlign, 0.5f);
    EXPECT_EQ(look->GetTextProperties().bottomAbs, -3);
    EXPECT_FALSE(look->GetTextForegroundPart());
}
