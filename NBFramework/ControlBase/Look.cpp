#include "NBFramework/ControlBase/Look.h"

namespace NB
{

RCPtr<LLook> LLook::Create(const ConstRCPtr<LLookDescriptor>& descriptor, bool /*wrap*/)
{
    RCPtr<LLook> look(new LLook);
    look->mDescriptor = descriptor;
    return look;
}

HRESULT LLook::Draw(const RCPtr<LRenderer>&, const RectRegion&) { return 0; }

HRESULT LLook::DrawClient(const RCPtr<LRenderer>&, const RectRegion&) { return 0; }

HRESULT LLook::DrawLabelText(const RCPtr<LRenderer>&, const RectRegion&, double, double) { return 1; }

HRESULT LLook::SetSize(int32_t width, int32_t height)
{
    mWidth = width;
    mHeight = height;
    mClientRect = {0, 0, width, height};
    return 1;
}

uint32_t LLook::GetColorAt(int32_t x, int32_t y) const
{
    constexpr uint32_t kOpaqueBlack = 0xFF000000u;
    constexpr uint32_t kTransparent = 0x00FFFFFFu;
    const bool inside = x >= 0 && y >= 0 && x < mWidth && y < mHeight;
    return inside ? kOpaqueBlack : kTransparent;
}

} // namespace NB
