#pragma once
// The look records of a skin: NB::LDockedPart (a visual part placed in a look by its offsets and
// size), NB::LLookDescriptor (one Look: a client part, non-client parts and the label-text box) and
// NB::LLookList (the looks of a control by look index, with null entries for indexes the skin
// leaves out). Shared read-only by every control built from the same template once loaded.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/VisualPartDescriptor.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"

#include <cstdint>

namespace NB
{

class LDockedPart : public virtual LRefCountedObject
{
public:
    // Bits of the offset mask: which offsets the skin gave.
    enum OffsetBits : uint32_t
    {
        kOffsetLeft = 1,
        kOffsetTop = 2,
        kOffsetRight = 4,
        kOffsetBottom = 8,
        kAllOffsets = 15 // a client part always has all four
    };

    struct Docking
    {
        uint32_t offsetMask = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        int32_t width = 0;  // used when greater than 0
        int32_t height = 0; // used when greater than 0
    };

    static RCPtr<LDockedPart> Create(const ConstRCPtr<LVisualPartDescriptor>& part, const Docking& docking);

    const ConstRCPtr<LVisualPartDescriptor>& GetPart() const { return mPart; }
    uint32_t GetOffsetMask() const { return mDocking.offsetMask; }
    int32_t GetOffsetLeft() const { return mDocking.left; }
    int32_t GetOffsetTop() const { return mDocking.top; }
    int32_t GetOffsetRight() const { return mDocking.right; }
    int32_t GetOffsetBottom() const { return mDocking.bottom; }
    bool HasWidth() const { return mDocking.width > 0; }
    int32_t GetWidth() const { return mDocking.width; }
    bool HasHeight() const { return mDocking.height > 0; }
    int32_t GetHeight() const { return mDocking.height; }

private:
    LDockedPart() = default;

    ConstRCPtr<LVisualPartDescriptor> mPart;
    Docking mDocking;
};

class LLookDescriptor : public virtual LRefCountedObject
{
public:
    // The label-text box of a look, one field per TextProperties attribute.
    struct TextProperties
    {
        float leftRel = 0;
        int32_t leftAbs = 0;
        float rightRel = 0;
        int32_t rightAbs = 0;
        float hAlign = 0;
        float topRel = 0;
        int32_t topAbs = 0;
        float bottomRel = 0;
        int32_t bottomAbs = 0;
        float vAlign = 0;
    };

    // Null when the look cannot be made (the failure is not passed on).
    static RCPtr<LLookDescriptor> Create(const String& name);

    HRESULT SetClientPart(const ConstRCPtr<LDockedPart>& part);
    HRESULT AddNonClientPart(const RCPtr<LDockedPart>& part);
    // Stores the box and the part whose colour draws the label, and marks the look as having text.
    HRESULT SetTextProperties(const TextProperties& text,
                              const ConstRCPtr<LVisualPartDescriptor>& foreground);

    const String& GetName() const { return mName; }
    // Null until a ClientPart is read.
    const ConstRCPtr<LDockedPart>& GetClientPart() const { return mClientPart; }
    // In document order.
    const RCPtrArray<LDockedPart>& GetNonClientParts() const { return mNonClientParts; }
    bool HasTextProperties() const { return mHasTextProperties; }
    const TextProperties& GetTextProperties() const { return mText; }
    const ConstRCPtr<LVisualPartDescriptor>& GetTextForegroundPart() const { return mTextForegroundPart; }

private:
    LLookDescriptor() = default;

    String mName;
    ConstRCPtr<LDockedPart> mClientPart;
    RCPtrArray<LDockedPart> mNonClientParts;
    bool mHasTextProperties = false;
    TextProperties mText;
    ConstRCPtr<LVisualPartDescriptor> mTextForegroundPart;
};

// Entry i is the look for look index i; entries the skin never assigns stay null.
using LLookList = LRCPtrArray<LLookDescriptor>;

// A look list of count null entries.
RCPtr<LLookList> CreateLookList(int count);

} // namespace NB
