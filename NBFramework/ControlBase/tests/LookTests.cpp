/*
 * Builds looks from solid-coloured parts and checks their rectangles, draw calls and hit colours
 * against worked numbers. ColourPart and Offsets make the pieces, LookDescriptor docks them into a
 * descriptor, and LLook::Create turns that into a look that has no layout until SetSize is called.
 * Drawing goes to a RecordingRenderer between BeginPaint and EndPaint, and its mDrawn list shows
 * what was drawn. Draw covers the frame parts, DrawClient the client part and overlay, and
 * DrawLabelText the text, so a test sees one layer at a time.
 */
#include "RecordingRenderer.h"

#include "NBFramework/ControlBase/Look.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace NB;
using NBTest::RecordingRenderer;

namespace
{

// The part's own size counts where the docking does not stretch it: pinned to the right edge of a
// look 100 wide, the default part starts at x = 100 - 6 = 94.
RCPtr<LVisualPartDescriptor> ColourPart(uint32_t argb, int32_t width = 6, int32_t height = 6)
{
    Color color;
    color.SetARGB(argb);
    return LVisualPartDescriptor::CreateWithColorizer(
        L"part", width, height, LVisualPartDescriptor::kStretch,
        CreateSkinColorizer(LColorizer::kSolid, color, Color(), 0, 0, 0, 0), 1, {});
}

// Right and bottom are measured from the look's far edges, so a negative value moves that edge
// inwards. The mask tells which of the four values count. The docking's width and height keep
// their defaults; a test that needs them sets them on the result.
LDockedPart::Docking Offsets(uint32_t mask, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    LDockedPart::Docking docking;
    docking.offsetMask = mask;
    docking.left = left;
    docking.top = top;
    docking.right = right;
    docking.bottom = bottom;
    return docking;
}

constexpr uint32_t kAll = LDockedPart::kAllOffsets;
// The three colours differ, so a colour read back tells which part it came from.
constexpr uint32_t kClientColour = 0xFF0000FFu;
constexpr uint32_t kFrameColour = 0xFFFF0000u;
constexpr uint32_t kTextColour = 0xFF00FF00u;

// A look with a blue client part at the given offsets and red non-client parts.
RCPtr<LLookDescriptor> LookDescriptor(const LDockedPart::Docking& client,
                                      std::initializer_list<LDockedPart::Docking> nonClient = {},
                                      int32_t partSize = 6)
{
    const RCPtr<LLookDescriptor> look = LLookDescriptor::Create(L"look");
    look->SetClientPart(LDockedPart::Create(ColourPart(kClientColour), client));
    for (const LDockedPart::Docking& docking : nonClient)
        look->AddNonClientPart(LDockedPart::Create(ColourPart(kFrameColour, partSize, partSize), docking));
    return look;
}

// 100 x 40, a 6 x 6 frame part pinned to the top right corner over a client part filling it.
RCPtr<LLook> CornerFramedLook()
{
    const RCPtr<LLook> look = LLook::Create(
        LookDescriptor(Offsets(kAll, 0, 0, 0, 0),
                       {Offsets(LDockedPart::kOffsetTop | LDockedPart::kOffsetRight, 0, 0, 0, 0)}),
        false);
    look->SetSize(100, 40);
    return look;
}

// RECT holds left, top, right and bottom edges, while the expected RectT values hold x, y, width
// and height: {90, 0, 100, 10} here is {90, 0, 10, 10} there.
RectRegion Region(std::initializer_list<RECT> rects)
{
    RectRegion region;
    for (const RECT& rect : rects)
        region.AddRect(rect);
    return region;
}

} // namespace

TEST(Look, NewLookWaitsForItsFirstSize)
{
    const RCPtr<LLook> look = LLook::Create(LookDescriptor(Offsets(kAll, 1, 1, -5, -6)), false);
    EXPECT_EQ(look->GetWidth(), 0);
    EXPECT_EQ(look->GetClientRect(), (RectT<long>{}));
    look->SetSize(100, 40);
    EXPECT_EQ(look->GetClientRect(), (RectT<long>{1, 1, 94, 33}));
    // No SetSize follows, so SetDescriptor itself must lay the look out at the size it already
    // has: 100 - 2 - 2 = 96 by 40 - 2 - 2 = 36.
    look->SetDescriptor(LookDescriptor(Offsets(kAll, 2, 2, -2, -2)), false);
    EXPECT_EQ(look->GetClientRect(), (RectT<long>{2, 2, 96, 36})) << "a sized look is laid out again";
}

// A skin look that draws nothing in its client (a plain container, a bare label) still gives
// its children and its text the whole control.
TEST(Look, WithoutAClientPartTheWholeLookIsTheClient)
{
    const RCPtr<LLook> look = LLook::Create(LLookDescriptor::Create(L"plain"), false);
    look->SetSize(300, 120);
    EXPECT_EQ(look->GetClientRect(), (RectT<long>{0, 0, 300, 120}));
    look->SetSize(20, 10);
    EXPECT_EQ(look->GetClientRect(), (RectT<long>{0, 0, 20, 10}));
}

TEST(Look, LaysOutThePartsAsTheExamplesSay)
{
    struct Case
    {
        const char* what;
        LDockedPart::Docking docking;
        bool client;
        RectT<long> rect;
    };
    // With no edge pinned, the docked size replaces the part's 6 x 6 and is centred: (100 - 18) /
    // 2 = 41, and (40 - 17) / 2 = 11.5 is cut to 11.
    LDockedPart::Docking sized = Offsets(0, 0, 0, 0, 0);
    sized.width = 18;
    sized.height = 17;
    // Pinning left and right sets the width to 100 - 5 = 95. Only the top is pinned vertically, so
    // the height is the docking's 1.
    LDockedPart::Docking strip =
        Offsets(LDockedPart::kOffsetLeft | LDockedPart::kOffsetTop | LDockedPart::kOffsetRight, 0, 0, -5, 0);
    strip.height = 1;
    // The first client is 100 - 5 - 1 = 94 wide and 40 - 6 - 1 = 33 high. In the second, the left
    // edge at 120 is held at the look's width of 100; the right edge lies at 95, and the width
    // becomes 0 instead of negative.
    const Case cases[] = {
        {"client inset", Offsets(kAll, 1, 1, -5, -6), true, {1, 1, 94, 33}},
        {"client pushed past the right edge", Offsets(kAll, 120, 1, -5, -6), true, {100, 1, 0, 33}},
        {"pinned to the top right corner at the part's size",
         Offsets(LDockedPart::kOffsetTop | LDockedPart::kOffsetRight, 0, 0, 0, 0),
         false,
         {94, 0, 6, 6}},
        {"no offsets centre the docked size", sized, false, {41, 11, 18, 17}},
        {"stretched between left and right", strip, false, {0, 0, 95, 1}},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LLook> look = LLook::Create(
            c.client ? LookDescriptor(c.docking) : LookDescriptor(Offsets(kAll, 0, 0, 0, 0), {c.docking}),
            false);
        look->SetSize(100, 40);
        EXPECT_EQ(c.client ? look->GetClientRect() : look->GetNonClientRects()[0], c.rect) << c.what;
    }
}

TEST(Look, PlacesTheTextBoxFromItsRelativeAndAbsoluteEdges)
{
    const RCPtr<LLookDescriptor> descriptor = LookDescriptor(Offsets(kAll, 0, 0, 0, 0));
    // Each edge is a fraction of the look's size plus an absolute offset. At 100 x 40 the box runs
    // from x = 8 to 100 - 8 = 92 and from y = 0.15 * 40 = 6 to 0.85 * 40 = 34, so it is 84 x 28.
    LLookDescriptor::TextProperties text;
    text.leftAbs = 8;
    text.rightRel = 1;
    text.rightAbs = -8;
    text.topRel = 0.15f;
    text.bottomRel = 0.85f;
    descriptor->SetTextProperties(text, ColourPart(kTextColour));
    const RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(100, 40);
    EXPECT_EQ(look->GetTextRect(), (RectT<long>{8, 6, 84, 28}));
}

TEST(Look, DrawsOnlyWhereTheDirtyRegionMeetsAPart)
{
    const RCPtr<LLook> look = CornerFramedLook();
    struct Case
    {
        const char* what;
        RectRegion dirty;
        size_t frameDraws;
    };
    // The frame part covers x 94 to 100 and y 0 to 6. Right edges are exclusive, so a rectangle
    // ending at 94 misses it. The part is drawn once for each dirty rectangle that meets it, even
    // when two of them adjoin.
    Case cases[] = {
        {"overlapping", Region({{90, 0, 100, 10}}), 1},
        {"touching the part's left edge only", Region({{80, 0, 94, 10}}), 0},
        {"two rectangles over the part", Region({{94, 0, 97, 6}, {97, 0, 100, 6}}), 2},
    };
    for (Case& c : cases)
    {
        RecordingRenderer renderer;
        renderer.BeginPaint();
        EXPECT_EQ(look->Draw(renderer, c.dirty), S_OK);
        renderer.EndPaint();
        EXPECT_EQ(renderer.mDrawn.size(), c.frameDraws) << c.what;
        for (const NBTest::RecordedCall& call : renderer.mDrawn)
            EXPECT_EQ(call.origin, (PointT<double>{94, 0})) << c.what << ": drawn at the part's corner";
    }
}

TEST(Look, LimitsDrawingToItsRegionWhereItHasOne)
{
    const RCPtr<LLook> look = LLook::Create(LookDescriptor(Offsets(kAll, 0, 0, 0, 0)), false);
    look->SetSize(100, 40);
    // The look's region is in its own coordinates, while the dirty region below includes the
    // translation by (200, 100). Moved back, the dirty rectangle starts at x = 5, so only x 5 to
    // 10 and y 0 to 10 lie in both.
    look->GetRegion().AddRect({0, 0, 10, 10});
    RecordingRenderer renderer;
    renderer.BeginPaint();
    renderer.PushTranslate({200, 100});
    look->DrawClient(renderer, Region({{205, 100, 300, 140}}));
    ASSERT_EQ(renderer.mDrawn.size(), 1u);
    EXPECT_EQ(renderer.mDrawn[0].clip, (RectT<double>{5, 0, 5, 10})) << "region and dirty rectangle overlap";

    look->GetRegion().Clear();
    renderer.mDrawn.clear();
    look->DrawClient(renderer, Region({{205, 100, 300, 140}}));
    ASSERT_EQ(renderer.mDrawn.size(), 1u);
    EXPECT_EQ(renderer.mDrawn[0].clip, (RectT<double>{5, 0, 95, 40})) << "an empty region imposes no limit";
    renderer.PopState();
    renderer.EndPaint();
}

TEST(Look, OverlayReplacesTheClientPartWhileItIsSet)
{
    const RCPtr<LLook> look = LLook::Create(LookDescriptor(Offsets(kAll, 0, 0, 0, 0)), false);
    look->SetSize(20, 20);
    const RectRegion dirty = Region({{0, 0, 20, 20}});
    // A fresh renderer for each call keeps earlier draws out of the list, so the result holds just
    // the current layers, bottom one first.
    auto kinds = [&]
    {
        RecordingRenderer renderer;
        renderer.BeginPaint();
        look->DrawClient(renderer, dirty);
        renderer.EndPaint();
        std::vector<std::string> drawn;
        for (const NBTest::RecordedCall& call : renderer.mDrawn)
            drawn.push_back(call.kind);
        return drawn;
    };
    EXPECT_EQ(look->SetOverlayBitmap(nullptr, 0, true), 1) << "nothing to remove";
    const ConstRCPtr<LBitmap> image = LBitmap::CreateFilledBitmap({4, 4}, Color{1, 1, 1, 1});
    ASSERT_TRUE(image);
    EXPECT_EQ(look->SetOverlayBitmap(image, LVisualPartDescriptor::kStretch, true), S_OK);
    EXPECT_EQ(kinds(), std::vector<std::string>{"DrawBitmap"});
    // The last argument decides whether the client part is hidden (true) or still drawn beneath
    // the overlay (false).
    EXPECT_EQ(look->SetOverlayBitmap(image, LVisualPartDescriptor::kStretch, false), S_OK);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"FillRect", "DrawBitmap"}));
    EXPECT_EQ(look->SetOverlayBitmap(nullptr, 0, false), S_OK);
    EXPECT_EQ(kinds(), std::vector<std::string>{"FillRect"});
}

TEST(Look, DrawsLabelLinesInTheForegroundColourShiftedByTheOffset)
{
    // Must stay in scope while the label is laid out, since the line positions expected below rest
    // on its fixed measurements.
    NBTest::FixedWidthMeasurementScope measurement;
    const RCPtr<LLookDescriptor> descriptor = LookDescriptor(Offsets(kAll, 0, 0, 0, 0));
    LLookDescriptor::TextProperties text;
    text.leftAbs = 4;
    text.topAbs = 2;
    text.rightRel = 1;
    text.bottomRel = 1;
    descriptor->SetTextProperties(text, ColourPart(kTextColour));
    const RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(100, 40);
    EXPECT_TRUE(look->SetFont(NBTest::TestFont()));
    EXPECT_TRUE(look->SetLabelText(L"one\ntwo"));
    // Setting the same text again reports no change.
    EXPECT_FALSE(look->SetLabelText(L"one\ntwo"));

    RecordingRenderer renderer;
    renderer.BeginPaint();
    EXPECT_EQ(look->DrawLabelText(renderer, Region({{0, 0, 100, 40}}), {0, 10}), S_OK);
    renderer.EndPaint();
    ASSERT_EQ(renderer.mDrawn.size(), 2u);
    EXPECT_EQ(renderer.mDrawn[0].text, String(L"one"));
    // The offset of 10 is subtracted, so the first line moves from y = 0 to -10. The second
    // follows 14 lower, at 4. Both are relative to the text box, whose corner is the recorded
    // origin.
    EXPECT_EQ(renderer.mDrawn[0].rect, (RectT<long>{0, -10, 0, 0}));
    EXPECT_EQ(renderer.mDrawn[1].rect, (RectT<long>{0, 4, 0, 0}));
    EXPECT_EQ(renderer.mDrawn[1].color, kTextColour);
    EXPECT_EQ(renderer.mDrawn[1].origin, (PointT<double>{4, 2})) << "at the text box's corner";

    const RCPtr<LLook> plain = LLook::Create(LookDescriptor(Offsets(kAll, 0, 0, 0, 0)), false);
    EXPECT_EQ(plain->DrawLabelText(renderer, Region({{0, 0, 1, 1}}), {}), 1) << "no label text";
    EXPECT_TRUE(plain->SetLabelText(L"x"));
}

TEST(Look, RefusesABitmapTextForeground)
{
    const RCPtr<LLookDescriptor> descriptor = LookDescriptor(Offsets(kAll, 0, 0, 0, 0));
    LLookDescriptor::TextProperties text;
    text.rightRel = 1;
    text.bottomRel = 1;
    descriptor->SetTextProperties(text, ColourPart(kTextColour));
    const RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(10, 10);
    // This replaces the descriptor's solid foreground. No label text is set, so the refusal does
    // not depend on there being a line to draw.
    look->SetTextForegroundPart(LVisualPart::Create(
        L"", LBitmap::CreateFilledBitmap({2, 2}, Color{1, 1, 1, 1}), 0, nullptr, 1, nullptr));
    RecordingRenderer renderer;
    renderer.BeginPaint();
    EXPECT_THROW(look->DrawLabelText(renderer, Region({{0, 0, 10, 10}}), {}), std::domain_error);
    renderer.EndPaint();
}

TEST(Look, HitColourPrefersFramesThenOverlayThenClient)
{
    const RCPtr<LLook> look = CornerFramedLook();
    // The point lies in both the 6 x 6 frame part and the client part beneath it, so the answer
    // shows which is asked first.
    EXPECT_EQ(look->GetColorAt(95, 2), kFrameColour);
    EXPECT_EQ(look->GetColorAt(10, 20), kClientColour);
    EXPECT_EQ(look->GetColorAt(150, 20), LVisualPart::kNoColor);
    look->SetOverlayBitmap(LBitmap::CreateFilledBitmap({4, 4}, Color{0, 0, 0, 1}),
                           LVisualPartDescriptor::kStretch, false);
    EXPECT_EQ(look->GetColorAt(10, 20), 0xFF000000u) << "the overlay lies over the client part";
    EXPECT_EQ(look->GetColorAt(95, 2), kFrameColour);
}
