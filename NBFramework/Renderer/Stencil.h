#pragma once
// NB::LStencil: a stencil of a given size that a render state carries. The renderers of this
// system keep it in the state and draw the same with or without it.
//
// Threads: UI thread.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Graphics/RectT.h"

#include <cstdint>

namespace NB
{

class LStencil : public virtual LRefCountedObject
{
public:
    // A stencil of that size; its rectangle is (0, 0, width, height).
    static RCPtr<LStencil> Create(int32_t width, int32_t height);

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    const RectT<long>& GetRect() const { return mRect; }

protected:
    LStencil(int32_t width, int32_t height);

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    RectT<long> mRect;
};

} // namespace NB
