#pragma once
// NB::LLayoutDescriptor: the placement record of one control: position and size on each axis
// relative to the parent, a sibling or the control's children, the size limits, docking, and the
// per-control switches (clipping, visibility, enabled state, drawing, tab and creation order, label
// text overflow).
//
// The skin loader creates one per SubControl template and fills it from the element's attributes;
// the template's record is never changed after loading. Each control takes a private copy with
// Clone when it applies its skin and keeps its live placement in that copy.
//
// Threads: UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

namespace NB
{

class LXmlAttributes;

class LLayoutDescriptor : public virtual LRefCountedObject
{
public:
    // What a position is measured from.
    enum PositionKind : int32_t
    {
        kPositionParent = 0, // the parent's whole area
        kPositionClient = 1, // the parent's client area
        kPositionSibling = 2 // the sibling named by the reference name
    };
    // What a size is measured from.
    enum SizeKind : int32_t
    {
        kSizeParent = 0,
        kSizeClient = 1,
        kSizeSelf = 2, // the absolute value is the size itself
        kSizeSibling = 3
    };
    enum TextOverflow : int32_t
    {
        kOverflowClip = 0,
        kOverflowExpand = 1,
        kOverflowWrap = 2 // X axis only
    };

    // One axis of the position; docked is the axis' XIsDocked / YIsDocked.
    struct PositionSpec
    {
        float anchor = 0;
        int32_t kind = kPositionClient;
        String name;
        float relative = 0;
        double absolute = 0;
        bool docked = false;

        // The names count only for a sibling reference.
        bool operator==(const PositionSpec& other) const;
        bool operator!=(const PositionSpec& other) const { return !(*this == other); }
    };

    // One axis of the size.
    struct SizeSpec
    {
        int32_t kind = kSizeSelf;
        String name;
        float relative = 0;
        double absolute = 0;

        bool operator==(const SizeSpec& other) const;
        bool operator!=(const SizeSpec& other) const { return !(*this == other); }
    };

    // A minimum or maximum of one axis: not named (the absolute value alone; 0 means no maximum) or
    // named after a child, or "Children" for all of them.
    struct SizeLimitSpec
    {
        bool named = false;
        String name;
        float relative = 0;
        double absolute = 0;

        bool operator==(const SizeLimitSpec& other) const;
        bool operator!=(const SizeLimitSpec& other) const { return !(*this == other); }
    };

    // The defaults: 16 x 40, fixed, at the client origin, visible, enabled, clipped to the parent.
    static RCPtr<LLayoutDescriptor> Create();
    // A new record (made by Create) with every field copied.
    RCPtr<LLayoutDescriptor> Clone() const;

    // Fills the fields from a SubControl element's attributes; an absent attribute leaves its
    // field. TabStop and IsVisible are skipped for a top-level template (a direct child of a skin
    // root), which is always created visible.
    void ReadSkinAttributes(const LXmlAttributes& attributes, bool topLevel);

    // Axis 0 is X, 1 is Y; another axis gives E_INVALIDARG and changes nothing, else 0.
    HRESULT GetAxisPlacement(int axis, PositionSpec& position, SizeSpec& size) const;
    HRESULT SetAxisPlacement(int axis, const PositionSpec& position, const SizeSpec& size);
    HRESULT GetAxisSizeLimits(int axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const;
    HRESULT SetAxisSizeLimits(int axis, const SizeLimitSpec& minimum, const SizeLimitSpec& maximum);

    bool GetClipToParent() const { return mClipToParent; }
    void SetClipToParent(bool clip) { mClipToParent = clip; }
    int32_t GetZOrder() const { return mZOrder; }
    void SetZOrder(int32_t order) { mZOrder = order; }
    int32_t GetTabStop() const { return mTabStop; }
    void SetTabStop(int32_t tabStop) { mTabStop = tabStop; }
    bool IsVisible() const { return mIsVisible; }
    void SetVisible(bool visible) { mIsVisible = visible; }
    bool IsEnabled() const { return mIsEnabled; }
    void SetEnabled(bool enabled) { mIsEnabled = enabled; }
    bool IsDocked(int axis) const { return mPosition[axis & 1].docked; }
    const PositionSpec& GetPosition(int axis) const { return mPosition[axis & 1]; }
    const SizeSpec& GetSize(int axis) const { return mSize[axis & 1]; }
    const SizeLimitSpec& GetMinSize(int axis) const { return mMinSize[axis & 1]; }
    const SizeLimitSpec& GetMaxSize(int axis) const { return mMaxSize[axis & 1]; }
    const String& GetTextDecoration() const { return mTextDecoration; }
    int32_t GetTextOverflowX() const { return mTextOverflowX; }
    void SetTextOverflowX(int32_t overflow) { mTextOverflowX = overflow; }
    int32_t GetTextOverflowY() const { return mTextOverflowY; }
    int32_t GetLayoutOrder() const { return mLayoutOrder; }
    void SetLayoutOrder(int32_t order) { mLayoutOrder = order; }

private:
    LLayoutDescriptor();
    LLayoutDescriptor(const LLayoutDescriptor&) = default;

    static constexpr double kDefaultWidth = 16.0;
    static constexpr double kDefaultHeight = 40.0;

    bool mClipToParent = true;
    int32_t mZOrder = 0;
    int32_t mTabStop = 0;
    bool mIsVisible = true;
    bool mIsEnabled = true;
    PositionSpec mPosition[2];
    SizeSpec mSize[2];
    SizeLimitSpec mMinSize[2];
    SizeLimitSpec mMaxSize[2];
    String mTextDecoration;
    int32_t mTextOverflowX = kOverflowClip;
    int32_t mTextOverflowY = kOverflowClip;
    int32_t mLayoutOrder = 0;
};

} // namespace NB
