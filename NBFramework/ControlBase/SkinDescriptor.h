#pragma once
// NB::LSkinDescriptor: one Skin element: the look list of the control it belongs to and its font
// (name, size, style, and whether it inherits from the parent's font or scales it). A top-level
// skin carries the skin-wide font and never a look list.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/LookDescriptor.h"

#include <cstdint>

namespace NB
{

class LSkinDescriptor : public virtual LRefCountedObject
{
public:
    static constexpr float kNoFontSize = 0;
    static constexpr int32_t kNoFontStyle = -1;

    static RCPtr<LSkinDescriptor> Create(const String& name)
    {
        RCPtr<LSkinDescriptor> skin(new LSkinDescriptor);
        skin->mName = name;
        return skin;
    }

    const String& GetName() const { return mName; }
    // Null when the skin names none.
    const ConstRCPtr<LLookList>& GetLookList() const { return mLookList; }
    void SetLookList(const ConstRCPtr<LLookList>& list) { mLookList = list; }

    bool GetFontInheritsFromParent() const { return mFontInheritsFromParent; }
    bool GetFontSizeIsRelative() const { return mFontSizeIsRelative; }
    // Empty: not given.
    const String& GetFontName() const { return mFontName; }
    // kNoFontSize: not given.
    float GetFontSize() const { return mFontSize; }
    // kNoFontStyle: not given.
    int32_t GetFontStyle() const { return mFontStyle; }
    void SetFont(const String& name, float size, int32_t style, bool inheritsFromParent, bool sizeIsRelative)
    {
        mFontName = name;
        mFontSize = size;
        mFontStyle = style;
        mFontInheritsFromParent = inheritsFromParent;
        mFontSizeIsRelative = sizeIsRelative;
    }
    void SetFontName(const String& name) { mFontName = name; }

private:
    LSkinDescriptor() = default;

    String mName;
    ConstRCPtr<LLookList> mLookList;
    bool mFontInheritsFromParent = false;
    bool mFontSizeIsRelative = false;
    String mFontName;
    float mFontSize = kNoFontSize;
    int32_t mFontStyle = kNoFontStyle;
};

} // namespace NB
