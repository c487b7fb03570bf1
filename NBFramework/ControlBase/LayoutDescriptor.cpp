/*
 * Fills a placement record from the attributes of a skin element, and compares, copies and
 * exchanges such records. Both axes go through the same reading steps, with a table supplying the
 * X or Y attribute names. The small readers write to a field only when its attribute yields a
 * value, so the earlier contents, the defaults in a new record, show through wherever the skin is
 * silent. The axis getters and setters move position and size, or minimum and maximum, as pairs.
 */
#include "NBFramework/ControlBase/LayoutDescriptor.h"

#include "NBFramework/ControlBase/XmlAttributes.h"

#include <iterator>

namespace NB
{

namespace
{

// The attribute names of one axis, X first.
struct AxisAttributeNames
{
    const wchar_t* docked;
    const wchar_t* anchor;
    const wchar_t* positionTo;
    const wchar_t* positionRel;
    const wchar_t* positionAbs;
    const wchar_t* sizeTo;
    const wchar_t* sizeRel;
    const wchar_t* sizeAbs;
    const wchar_t* minTo;
    const wchar_t* minRel;
    const wchar_t* minAbs;
    const wchar_t* maxTo;
    const wchar_t* maxRel;
    const wchar_t* maxAbs;
};

// Indexed by axis. The initialisers match the struct members by position and all have the same
// type, so a swapped pair would still compile and read the wrong attribute.
const AxisAttributeNames kAxisNames[2] = {
    {L"XIsDocked", L"XPlacementAnchor", L"XPositionToControl", L"XPositionRel", L"XPositionAbs",
     L"XSizeToControl", L"XSizeRel", L"XSizeAbs", L"XMinSizeToControl", L"XMinSizeRel", L"XMinSizeAbs",
     L"XMaxSizeToControl", L"XMaxSizeRel", L"XMaxSizeAbs"},
    {L"YIsDocked", L"YPlacementAnchor", L"YPositionToControl", L"YPositionRel", L"YPositionAbs",
     L"YSizeToControl", L"YSizeRel", L"YSizeAbs", L"YMinSizeToControl", L"YMinSizeRel", L"YMinSizeAbs",
     L"YMaxSizeToControl", L"YMaxSizeRel", L"YMaxSizeAbs"},
};

// Reference keywords; any other text names a sibling.
struct KeywordKind
{
    const wchar_t* keyword;
    int32_t kind;
};

// Screen shares the parent kind because the layout engine puts the screen rectangle in place of
// the parent area when a control has no parent; Active Window and the client size pair up the same
// way.
const KeywordKind kPositionKeywords[] = {
    {L"Parent", LLayoutDescriptor::kPositionParent},
    {L"Screen", LLayoutDescriptor::kPositionParent},
    {L"Client", LLayoutDescriptor::kPositionClient},
    {L"Active Window", LLayoutDescriptor::kPositionClient},
};

const KeywordKind kSizeKeywords[] = {
    {L"Parent", LLayoutDescriptor::kSizeParent}, {L"Screen", LLayoutDescriptor::kSizeParent},
    {L"Client", LLayoutDescriptor::kSizeClient}, {L"Active Window", LLayoutDescriptor::kSizeClient},
    {L"Self", LLayoutDescriptor::kSizeSelf},
};

const KeywordKind kOverflowKeywords[] = {
    {L"Clip", LLayoutDescriptor::kOverflowClip},
    {L"Expand", LLayoutDescriptor::kOverflowExpand},
    {L"Wrap", LLayoutDescriptor::kOverflowWrap},
};
// Y has no wrapping: the first two keywords only.
constexpr size_t kOverflowYKeywordCount = 2;

// Leaves kind alone when nothing matches, so callers can pass a field that already holds its
// default. The count may be lowered to search part of the table but must not exceed N.
template <size_t N>
bool FindKeyword(const KeywordKind (&table)[N], const String& text, int32_t& kind, size_t count = N)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (text == table[i].keyword)
        {
            kind = table[i].kind;
            return true;
        }
    }
    return false;
}

// A reference attribute: a keyword's kind, or the sibling kind with the text as the name.
template <size_t N>
void ReadReference(const LXmlAttributes& attributes, const wchar_t* name, const KeywordKind (&table)[N],
                   int32_t siblingKind, int32_t& kind, String& reference)
{
    const String* text = attributes.Find(name);
    if (text == nullptr)
        return;
    // A keyword sets the kind only; a name stored earlier stays in reference, which is why the
    // comparisons below skip the name for other kinds.
    if (FindKeyword(table, *text, kind))
        return;
    kind = siblingKind;
    reference = *text;
}

// Absolute positions and sizes are whole pixels in the skin: "12.5" reads as 12.
void ReadWholeNumber(const LXmlAttributes& attributes, const wchar_t* name, double& value)
{
    // A failed read leaves value as it was, for example the default width of 16.
    int32_t number = 0;
    if (attributes.GetInt(name, number))
        value = number;
}

void ReadLimit(const LXmlAttributes& attributes, const wchar_t* to, const wchar_t* rel, const wchar_t* abs,
               LLayoutDescriptor::SizeLimitSpec& limit)
{
    String reference;
    if (attributes.GetText(to, reference))
    {
        // "Self" means no reference, so it also clears a name set earlier; "Children" sets named
        // and is kept as the name.
        limit.named = !(reference == L"Self");
        limit.name = limit.named ? reference : String();
    }
    attributes.GetReal(rel, limit.relative);
    ReadWholeNumber(attributes, abs, limit.absolute);
}

void ReadOverflow(const LXmlAttributes& attributes, const wchar_t* name, size_t keywordCount, int32_t& value)
{
    // An unknown keyword keeps the old value. For Y, "Wrap" is not among the two searched entries
    // and so counts as unknown, leaving the default kOverflowClip.
    const String* text = attributes.Find(name);
    if (text != nullptr)
        FindKeyword(kOverflowKeywords, *text, value, keywordCount);
}

bool IsAxis(int axis) { return axis == 0 || axis == 1; }

} // namespace

bool LLayoutDescriptor::PositionSpec::operator==(const PositionSpec& other) const
{
    return anchor == other.anchor && kind == other.kind && (kind != kPositionSibling || name == other.name) &&
           relative == other.relative && absolute == other.absolute && docked == other.docked;
}

bool LLayoutDescriptor::SizeSpec::operator==(const SizeSpec& other) const
{
    return kind == other.kind && (kind != kSizeSibling || name == other.name) && relative == other.relative &&
           absolute == other.absolute;
}

bool LLayoutDescriptor::SizeLimitSpec::operator==(const SizeLimitSpec& other) const
{
    // An unnamed limit may still carry a name through SetAxisSizeLimits, so the name counts only
    // when named is set.
    return named == other.named && (!named || name == other.name) && relative == other.relative &&
           absolute == other.absolute;
}

LLayoutDescriptor::LLayoutDescriptor()
{
    // The default kind is kSizeSelf, so these absolute values are the size itself.
    mSize[0].absolute = kDefaultWidth;
    mSize[1].absolute = kDefaultHeight;
}

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Create()
{
    return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor);
}

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Clone() const
{
    // The counted base's copy starts uncounted, so the copy is a fresh record.
    return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor(*this));
}

void LLayoutDescriptor::ReadSkinAttributes(const LXmlAttributes& attributes, bool topLevel)
{
    attributes.GetBool(L"ClipToParent", mClipToParent);
    attributes.GetInt(L"Z_Order", mZOrder);
    attributes.GetHexInt(L"LayoutOrder", mLayoutOrder);
    if (!topLevel)
    {
        attributes.GetInt(L"TabStop", mTabStop);
        attributes.GetBool(L"IsVisible", mIsVisible);
    }
    for (int axis = 0; axis < 2; ++axis)
    {
        const AxisAttributeNames& names = kAxisNames[axis];
        PositionSpec& position = mPosition[axis];
        attributes.GetBool(names.docked, position.docked);
        attributes.GetReal(names.anchor, position.anchor);
        ReadReference(attributes, names.positionTo, kPositionKeywords, kPositionSibling, position.kind,
                      position.name);
        attributes.GetReal(names.positionRel, position.relative);
        ReadWholeNumber(attributes, names.positionAbs, position.absolute);

        SizeSpec& size = mSize[axis];
        ReadReference(attributes, names.sizeTo, kSizeKeywords, kSizeSibling, size.kind, size.name);
        attributes.GetReal(names.sizeRel, size.relative);
        // When absent, this keeps the default 16 or 40 whatever the size kind is. With a parent
        // reference the layout engine adds it as an offset: relative 1 of a 100 wide parent puts
        // the far edge 116 from the parent's start.
        ReadWholeNumber(attributes, names.sizeAbs, size.absolute);

        ReadLimit(attributes, names.minTo, names.minRel, names.minAbs, mMinSize[axis]);
        ReadLimit(attributes, names.maxTo, names.maxRel, names.maxAbs, mMaxSize[axis]);
    }
    attributes.GetText(L"TextDecoration", mTextDecoration);
    ReadOverflow(attributes, L"TextOverflowXType", std::size(kOverflowKeywords), mTextOverflowX);
    ReadOverflow(attributes, L"TextOverflowYType", kOverflowYKeywordCount, mTextOverflowY);
}

HRESULT LLayoutDescriptor::GetAxisPlacement(int axis, PositionSpec& position, SizeSpec& size) const
{
    if (!IsAxis(axis))
        return E_INVALIDARG;
    position = mPosition[axis];
    size = mSize[axis];
    return 0;
}

HRESULT LLayoutDescriptor::SetAxisPlacement(int axis, const PositionSpec& position, const SizeSpec& size)
{
    if (!IsAxis(axis))
        return E_INVALIDARG;
    // Sibling names are stored unchecked; one that matches no sibling shows only when the layout
    // engine looks it up, and then counts as an empty span at 0.
    mPosition[axis] = position;
    mSize[axis] = size;
    return 0;
}

HRESULT LLayoutDescriptor::GetAxisSizeLimits(int axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const
{
    if (!IsAxis(axis))
        return E_INVALIDARG;
    minimum = mMinSize[axis];
    maximum = mMaxSize[axis];
    return 0;
}

HRESULT LLayoutDescriptor::SetAxisSizeLimits(int axis, const SizeLimitSpec& minimum,
                                             const SizeLimitSpec& maximum)
{
    if (!IsAxis(axis))
        return E_INVALIDARG;
    // A minimum above the maximum is stored as given; the layout engine applies maxima last, so an
    // unnamed nonzero maximum then wins.
    mMinSize[axis] = minimum;
    mMaxSize[axis] = maximum;
    return 0;
}

} // namespace NB
