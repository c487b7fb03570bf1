#pragma once
// NB::LLook: one look of a control, built from a skin Look: where its client area lies, what colour
// it shows at a point, the region it covers and its three drawing passes. The control keeps one per
// entry of its skin's look list and lays each out for its own size.
//
// Slot order of the virtual operations (after those of LRefCountedObject): Draw, DrawClient,
// DrawLabelText. Threads: UI thread only.

#include "NBFramework/ControlBase/LookDescriptor.h"
#include "NBFramework/Renderer/RectRegion.h"
#include "NBFramework/Renderer/RectT.h"

#include <cstdint>

namespace NB
{

class LRenderer;

class LLook : public virtual LRefCountedObject
{
public:
    // A look laid out for no size yet; wrap turns word wrapping of the label on.
    static RCPtr<LLook> Create(const ConstRCPtr<LLookDescriptor>& descriptor, bool wrap);

    // The frame parts; 0.
    virtual HRESULT Draw(const RCPtr<LRenderer>& renderer, const RectRegion& dirty);
    // The client part; 0.
    virtual HRESULT DrawClient(const RCPtr<LRenderer>& renderer, const RectRegion& dirty);
    // The label text shifted by offset; 1 when the look has no label.
    virtual HRESULT DrawLabelText(const RCPtr<LRenderer>& renderer, const RectRegion& dirty, double offsetX,
                                  double offsetY);

    // Lays the look out for the control's size; 1.
    HRESULT SetSize(int32_t width, int32_t height);
    // Where children and text go, in look coordinates.
    const RectT<long>& GetClientRect() const { return mClientRect; }
    // 0xAARRGGBB at a point in look coordinates; fully transparent outside the look.
    uint32_t GetColorAt(int32_t x, int32_t y) const;
    // The pixels the look covers; empty means the whole control.
    const RectRegion& GetRegion() const { return mRegion; }
    RectRegion& GetRegion() { return mRegion; }
    const ConstRCPtr<LLookDescriptor>& GetDescriptor() const { return mDescriptor; }

protected:
    LLook() = default;

private:
    ConstRCPtr<LLookDescriptor> mDescriptor;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    RectT<long> mClientRect;
    RectRegion mRegion;
};

} // namespace NB
