#pragma once
// NB::LLook: one complete appearance of a control: a client part filling the inner area, the
// non-client parts docked to the edges and corners (frames, caps, grips), the label text, and an
// optional overlay image set at run time. A control owns one look per entry of its look list and
// shows one or more with a weight each; a state change selects another look.
//
// A look lays its parts out for one size (the control's) and draws them clipped to the dirty
// rectangles of the current paint. The control draws DrawClient of every shown look, then Draw of
// every shown look, then its own content, then DrawLabelText of every shown look: client areas lie
// under frames, and label text over everything.
//
// Coordinates: rectangles are {x, y, width, height} in look coordinates (the control's); dirty
// regions are in window coordinates, the renderer's current origin says where the look is.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/FontText.h"
#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/ControlBase/VisualPart.h"
#include "NBFramework/Renderer/RectRegion.h"

#include <cstdint>
#include <vector>

namespace NB
{

class LRenderer;

class LLook : public virtual LRefCountedObject
{
public:
    // A new look built from descriptor; wrap is whether the control wraps its label text (its
    // TextOverflowXType is Wrap). Laid out at its first SetSize.
    static RCPtr<LLook> Create(const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap);
    // Builds the look from a descriptor and lays it out again for its current size; 0.
    HRESULT SetDescriptor(const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap);
    // Lays the parts and the text box out for a size; does nothing for the current size. 1.
    HRESULT SetSize(int32_t width, int32_t height);

    // --- Drawing (each clipped to the dirty region and to the look's region when it has one) --
    // The non-client parts, in the descriptor's order. 0, or 1 when a part's Draw was not 0.
    virtual HRESULT Draw(LRenderer& renderer, const RectRegion& dirty);
    // The client part (unless an overlay replaces it) and the overlay. As Draw.
    virtual HRESULT DrawClient(LRenderer& renderer, const RectRegion& dirty);
    // The label text's lines in the text foreground part's colour, shifted back by offset (the
    // control's scroll offset for scrolled label text). 0; 1 without label text. Throws the
    // domain error for a foreground part with a bitmap or a gradient.
    virtual HRESULT DrawLabelText(LRenderer& renderer, const RectRegion& dirty, const PointT<double>& offset);

    // --- Hit testing ----------------------------------------------------------------------------
    // 0xAARRGGBB at a point in look coordinates: the first non-client part with an opaque colour
    // there, else the overlay, else the client part; LVisualPart::kNoColor when nothing is there.
    uint32_t GetColorAt(int32_t x, int32_t y) const;

    // --- Label text and overlay -----------------------------------------------------------------
    // Whether the text (font) changed; true when the look has no label text.
    bool SetLabelText(const String& text);
    bool SetFont(const ConstRCPtr<LFont>& font);
    // With a bitmap: an overlay part of it drawn over (or, with replacesClient, instead of) the
    // client part; 0. Without: removes the overlay, 0; 1 when there was none.
    HRESULT SetOverlayBitmap(const ConstRCPtr<LBitmap>& bitmap, int32_t resizeType, bool replacesClient);

    // --- What the control reaches directly -----------------------------------------------------
    const ConstRCPtr<LLookDescriptor>& GetDescriptor() const { return mDescriptor; }
    const RCPtr<LVisualPart>& GetTextForegroundPart() const { return mTextForegroundPart; }
    void SetTextForegroundPart(const RCPtr<LVisualPart>& part) { mTextForegroundPart = part; }
    const RectT<long>& GetClientRect() const { return mClientRect; }
    const std::vector<RectT<long>>& GetNonClientRects() const { return mNonClientRects; }
    // Null without TextProperties.
    const RCPtr<LFontText>& GetLabelText() const { return mLabelText; }
    // (text origin, label text size).
    RectT<long> GetTextRect() const;
    // Where the look may draw, in look coordinates; empty: no limit.
    RectRegion& GetRegion() { return mRegion; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }

protected:
    // For looks that draw differently (the passes are virtual); Create builds the plain one.
    LLook() = default;

private:
    // The dirty rectangles of a paint in look coordinates, limited to the look's region.
    std::vector<RectT<double>> GetEffectiveRects(LRenderer& renderer, const RectRegion& dirty) const;
    // The part of target inside dirty when it has area and meets the current clip.
    static bool GetPaintRect(LRenderer& renderer, const RectT<double>& target, const RectT<double>& dirty,
                             RectT<double>& paint);
    void LayOutNonClientPart(size_t index, const LDockedPart& docked);

    ConstRCPtr<LLookDescriptor> mDescriptor;
    RCPtr<LVisualPart> mTextForegroundPart;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    RectT<long> mClientRect;
    std::vector<RectT<long>> mNonClientRects;
    std::vector<RCPtr<LVisualPart>> mNonClientParts;
    RCPtr<LVisualPart> mClientPart;
    RCPtr<LVisualPart> mOverlayPart;
    bool mOverlayReplacesClient = false;
    RCPtr<LFontText> mLabelText;
    PointT<long> mTextOrigin;
    RectRegion mRegion;
};

} // namespace NB
