/*
 * Checks the record that holds a control's placement: its defaults, how skin attributes become
 * fields, and how code reads and changes one axis at a time. Most tests go through Read, which
 * packs name and value pairs into an attribute set and applies it to a fresh record, so a field
 * not mentioned shows its default. Axis 0 is X and axis 1 is Y, each with its own position, size
 * and size limits. The later tests work on the specs directly and check copies, refused calls and
 * comparisons.
 */
#include "NBFramework/ControlBase/LayoutDescriptor.h"

#include "NBFramework/ControlBase/XmlAttributes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace NB;

namespace
{

using Attribute = std::pair<const wchar_t*, const wchar_t*>;

// The pairs hold plain pointers. The string literals passed in these tests live for the whole
// program, so the pointers stay valid while the set is filled.
LXmlAttributes Attributes(std::initializer_list<Attribute> pairs)
{
    LXmlAttributes attributes;
    for (const Attribute& pair : pairs)
        attributes.Add(pair.first, pair.second);
    return attributes;
}

// Applies one attribute set to a new record. topLevel goes straight to ReadSkinAttributes, where
// true makes it skip TabStop and IsVisible.
RCPtr<LLayoutDescriptor> Read(std::initializer_list<Attribute> pairs, bool topLevel = false)
{
    RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    layout->ReadSkinAttributes(Attributes(pairs), topLevel);
    return layout;
}

} // namespace

TEST(LayoutDescriptor, DefaultsToSixteenByFortyAtTheClientOrigin)
{
    const RCPtr<LLayoutDescriptor> layout = Read({});
    EXPECT_TRUE(layout->GetClipToParent());
    EXPECT_EQ(layout->GetZOrder(), 0);
    EXPECT_EQ(layout->GetTabStop(), 0);
    EXPECT_TRUE(layout->IsVisible());
    EXPECT_TRUE(layout->IsEnabled());
    EXPECT_EQ(layout->GetLayoutOrder(), 0);
    // Both axes start with the same kinds and limits; the default lengths checked after the loop
    // are where they differ.
    for (int axis = 0; axis < 2; ++axis)
    {
        EXPECT_FALSE(layout->IsDocked(axis));
        EXPECT_EQ(layout->GetPosition(axis).kind, LLayoutDescriptor::kPositionClient);
        EXPECT_EQ(layout->GetPosition(axis).absolute, 0);
        EXPECT_EQ(layout->GetSize(axis).kind, LLayoutDescriptor::kSizeSelf);
        EXPECT_FALSE(layout->GetMinSize(axis).named);
        EXPECT_FALSE(layout->GetMaxSize(axis).named);
        // An absolute maximum of 0 means no limit, so a default record does not cap the control.
        EXPECT_EQ(layout->GetMaxSize(axis).absolute, 0);
    }
    EXPECT_EQ(layout->GetSize(0).absolute, 16.0);
    EXPECT_EQ(layout->GetSize(1).absolute, 40.0);
    EXPECT_EQ(layout->GetTextOverflowX(), LLayoutDescriptor::kOverflowClip);
    EXPECT_EQ(layout->GetTextOverflowY(), LLayoutDescriptor::kOverflowClip);
    EXPECT_TRUE(layout->GetTextDecoration().IsEmpty());
}

TEST(LayoutDescriptor, ReadsEachAttributeInItsOwnForm)
{
    // Lower-case "true" must replace the default of true with false. "0x0012" is read as
    // hexadecimal, giving 18, and 12.5 is cut to 12 as an absolute value while the relative 0.25
    // keeps its fraction.
    const RCPtr<LLayoutDescriptor> layout = Read({{L"ClipToParent", L"true"},
                                                  {L"Z_Order", L"9999"},
                                                  {L"TabStop", L"3"},
                                                  {L"IsVisible", L"False"},
                                                  {L"LayoutOrder", L"0x0012"},
                                                  {L"XIsDocked", L"True"},
                                                  {L"XPlacementAnchor", L"0.5"},
                                                  {L"XPositionRel", L"0.25"},
                                                  {L"XPositionAbs", L"12.5"},
                                                  {L"YPositionAbs", L"-7"},
                                                  {L"XSizeAbs", L"12.5"},
                                                  {L"YSizeRel", L"1.0"},
                                                  {L"XMinSizeAbs", L"20"},
                                                  {L"YMaxSizeRel", L"0.5"},
                                                  {L"TextDecoration", L"Underline"},
                                                  {L"TextOverflowXType", L"Wrap"},
                                                  {L"TextOverflowYType", L"Expand"}});
    EXPECT_FALSE(layout->GetClipToParent()) << "only the exact word True is true";
    EXPECT_EQ(layout->GetZOrder(), 9999);
    EXPECT_EQ(layout->GetTabStop(), 3);
    EXPECT_FALSE(layout->IsVisible());
    EXPECT_EQ(layout->GetLayoutOrder(), 0x12);
    EXPECT_TRUE(layout->IsDocked(0));
    // The leading X or Y of an attribute name picks the axis, so XIsDocked must leave Y undocked.
    EXPECT_FALSE(layout->IsDocked(1));
    EXPECT_EQ(layout->GetPosition(0).anchor, 0.5f);
    EXPECT_EQ(layout->GetPosition(0).relative, 0.25f);
    EXPECT_EQ(layout->GetPosition(0).absolute, 12.0) << "absolute values are whole pixels";
    EXPECT_EQ(layout->GetPosition(1).absolute, -7.0);
    EXPECT_EQ(layout->GetSize(0).absolute, 12.0);
    EXPECT_EQ(layout->GetSize(1).relative, 1.0f);
    EXPECT_EQ(layout->GetMinSize(0).absolute, 20.0);
    EXPECT_EQ(layout->GetMaxSize(1).relative, 0.5f);
    EXPECT_TRUE(layout->GetTextDecoration() == L"Underline");
    EXPECT_EQ(layout->GetTextOverflowX(), LLayoutDescriptor::kOverflowWrap);
    EXPECT_EQ(layout->GetTextOverflowY(), LLayoutDescriptor::kOverflowExpand);
}

TEST(LayoutDescriptor, MapsReferenceKeywordsAndNamesSiblings)
{
    // One reference word with the kind it gives as a position and the kind it gives as a size.
    // They are listed separately because the same word can be a keyword for one and a plain name
    // for the other.
    struct Case
    {
        const wchar_t* text;
        int32_t positionKind;
        int32_t sizeKind;
        bool named;
    };
    // Self is a keyword for sizes but not for positions: as a position it is taken for a sibling's
    // name, just as buttonOK is.
    const Case cases[] = {
        {L"Parent", LLayoutDescriptor::kPositionParent, LLayoutDescriptor::kSizeParent, false},
        {L"Screen", LLayoutDescriptor::kPositionParent, LLayoutDescriptor::kSizeParent, false},
        {L"Client", LLayoutDescriptor::kPositionClient, LLayoutDescriptor::kSizeClient, false},
        {L"Active Window", LLayoutDescriptor::kPositionClient, LLayoutDescriptor::kSizeClient, false},
        {L"Self", LLayoutDescriptor::kPositionSibling, LLayoutDescriptor::kSizeSelf, false},
        {L"buttonOK", LLayoutDescriptor::kPositionSibling, LLayoutDescriptor::kSizeSibling, true},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LLayoutDescriptor> layout = Read(
            {{L"YPositionToControl", c.text}, {L"YSizeToControl", c.text}, {L"YMinSizeToControl", c.text}});
        SCOPED_TRACE(String(c.text).ToUtf8().GetData());
        EXPECT_EQ(layout->GetPosition(1).kind, c.positionKind);
        EXPECT_EQ(layout->GetSize(1).kind, c.sizeKind);
        // The word must be kept as the name exactly when the kind is sibling. Comparing two
        // booleans checks both directions: a sibling that lost its name fails, and so does a
        // keyword that was stored as one.
        EXPECT_EQ(layout->GetPosition(1).name == c.text,
                  c.positionKind == LLayoutDescriptor::kPositionSibling);
        EXPECT_EQ(layout->GetSize(1).name == c.text, c.sizeKind == LLayoutDescriptor::kSizeSibling);
        // Limits follow another rule: each word in the table except Self makes the limit named,
        // even Parent and Client, which are keywords for positions and sizes.
        EXPECT_EQ(layout->GetMinSize(1).named, !(String(c.text) == L"Self"));
    }
    // Children is stored like an ordinary name; it gets its meaning when the layout engine applies
    // the limit.
    const RCPtr<LLayoutDescriptor> children = Read({{L"XMaxSizeToControl", L"Children"}});
    EXPECT_TRUE(children->GetMaxSize(0).named);
    EXPECT_TRUE(children->GetMaxSize(0).name == L"Children");
}

TEST(LayoutDescriptor, UnknownOverflowWordsLeaveTheField)
{
    const RCPtr<LLayoutDescriptor> layout = Read({{L"TextOverflowYType", L"Expand"}});
    // This second read goes to the same record, so it shows what a word that is not accepted
    // leaves behind: on Y the Expand of the first read, on X the default Clip.
    layout->ReadSkinAttributes(
        Attributes({{L"TextOverflowYType", L"Wrap"}, {L"TextOverflowXType", L"Spill"}}), false);
    EXPECT_EQ(layout->GetTextOverflowY(), LLayoutDescriptor::kOverflowExpand) << "Y cannot wrap";
    EXPECT_EQ(layout->GetTextOverflowX(), LLayoutDescriptor::kOverflowClip);
}

TEST(LayoutDescriptor, TopLevelTemplatesIgnoreTabStopAndVisibility)
{
    // Both values differ from the defaults, visible and tab stop 0, so finding the defaults
    // afterwards shows that the attributes were skipped.
    const RCPtr<LLayoutDescriptor> layout = Read({{L"IsVisible", L"False"}, {L"TabStop", L"5"}}, true);
    EXPECT_TRUE(layout->IsVisible());
    EXPECT_EQ(layout->GetTabStop(), 0);
}

TEST(LayoutDescriptor, CloneIsIndependentOfItsSource)
{
    const RCPtr<LLayoutDescriptor> source = Read({{L"XSizeAbs", L"120"}, {L"XPositionToControl", L"label"}});
    const RCPtr<LLayoutDescriptor> clone = source->Clone();
    ASSERT_NE(clone.Get(), source.Get());
    EXPECT_TRUE(clone->GetPosition(0) == source->GetPosition(0));
    EXPECT_TRUE(clone->GetSize(0) == source->GetSize(0));

    LLayoutDescriptor::PositionSpec position;
    LLayoutDescriptor::SizeSpec size;
    // This fills local copies, so the edits below change nothing until SetAxisPlacement writes
    // them back. Reading first keeps the parts that are not edited, such as the position's name
    // "label".
    ASSERT_EQ(clone->GetAxisPlacement(0, position, size), 0);
    size.absolute = 300;
    position.docked = true;
    ASSERT_EQ(clone->SetAxisPlacement(0, position, size), 0);
    clone->SetVisible(false);
    // If the two records shared their state, the source would show 300 here and be docked and
    // hidden as well.
    EXPECT_EQ(source->GetSize(0).absolute, 120.0);
    EXPECT_FALSE(source->IsDocked(0));
    EXPECT_TRUE(source->IsVisible());
    EXPECT_EQ(clone->GetSize(0).absolute, 300.0);
    EXPECT_TRUE(clone->IsDocked(0));
}

TEST(LayoutDescriptor, RefusesAnAxisOtherThanXOrY)
{
    const RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    LLayoutDescriptor::PositionSpec position;
    // 99 is a marker. After the refused calls it must still be in the local spec, which shows that
    // a refused get writes nothing, and the record's X must still be 0, which shows that a refused
    // set stores nothing.
    position.absolute = 99;
    LLayoutDescriptor::SizeSpec size;
    LLayoutDescriptor::SizeLimitSpec minimum, maximum;
    // These are the nearest values on either side of the valid 0 and 1.
    for (int axis : {-1, 2})
    {
        EXPECT_EQ(layout->GetAxisPlacement(axis, position, size), E_INVALIDARG);
        EXPECT_EQ(layout->SetAxisPlacement(axis, position, size), E_INVALIDARG);
        EXPECT_EQ(layout->GetAxisSizeLimits(axis, minimum, maximum), E_INVALIDARG);
        EXPECT_EQ(layout->SetAxisSizeLimits(axis, minimum, maximum), E_INVALIDARG);
    }
    EXPECT_EQ(position.absolute, 99);
    EXPECT_EQ(layout->GetPosition(0).absolute, 0);
    // A valid axis still works after the refusals. The limit is named, so the comparison at the
    // end covers its name too.
    maximum.named = true;
    maximum.name = L"Children";
    ASSERT_EQ(layout->SetAxisSizeLimits(1, minimum, maximum), 0);
    EXPECT_TRUE(layout->GetMaxSize(1) == maximum);
}

TEST(LayoutDescriptor, SpecsCompareNamesOnlyWhenTheKindUsesThem)
{
    // A fresh position refers to the client and a fresh size to the control itself. Neither uses a
    // name, so a leftover name must not make two specs unequal.
    LLayoutDescriptor::PositionSpec a, b;
    a.name = L"left";
    b.name = L"right";
    EXPECT_TRUE(a == b) << "client references carry no name";
    a.kind = b.kind = LLayoutDescriptor::kPositionSibling;
    EXPECT_FALSE(a == b);

    LLayoutDescriptor::SizeSpec c, d;
    c.name = L"left";
    EXPECT_TRUE(c == d);
    c.kind = d.kind = LLayoutDescriptor::kSizeSibling;
    EXPECT_FALSE(c == d);

    LLayoutDescriptor::SizeLimitSpec e, f;
    e.name = L"left";
    EXPECT_TRUE(e == f);
    // The flag plays the part that the kind plays above: once both limits are named, "left"
    // against an empty name makes them differ.
    e.named = f.named = true;
    EXPECT_FALSE(e == f);
    f.name = L"left";
    // The names now match, so the absolute part, 0 against 1, is what must make the limits
    // unequal.
    f.absolute = 1;
    EXPECT_FALSE(e == f);
}
