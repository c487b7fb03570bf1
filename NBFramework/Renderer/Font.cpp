/*
 * Finds or creates shared fonts in one process-wide list and fills in their line metrics on
 * demand. FindOrCreate gives a new font the next id; the three metric getters go through
 * MeasureOnce, which asks a measurement renderer and has the results written into the font's
 * mutable fields.
 */
#include "NBFramework/Renderer/Font.h"

#include "NBFramework/Renderer/Renderer.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"

#include <cwchar>

namespace NB
{

namespace
{

RCPtrArray<LFont>& GetFontList()
{
    // Constructed on first use, so a font requested during another unit's static initialisation
    // still finds a working list.
    static RCPtrArray<LFont> list;
    return list;
}

int32_t sLastUniqueID = 0;
LFont::MeasurementRendererSource sMeasurementSource = nullptr;

// Equal GetBuffer results settle the match at once; otherwise the characters are compared,
// ignoring case.
bool SameFace(const String& listed, const String& face)
{
    return listed.GetBuffer() == face.GetBuffer() || _wcsicmp(listed.GetData(), face.GetData()) == 0;
}

} // namespace

LFont::LFont(const String& face, float size, int32_t style, int32_t uniqueID)
    : mFace(face), mSize(size), mStyle(style), mUniqueID(uniqueID)
{
}

ConstRCPtr<LFont> LFont::FindOrCreate(const String& face, float size, int32_t style)
{
    RCPtrArray<LFont>& list = GetFontList();
    for (int index = list.GetCount() - 1; index >= 0; --index)
    {
        const LFont* font = list.ElementAt(index).Get();
        if (SameFace(font->mFace, face) && font->mSize == size && font->mStyle == style)
            return ConstRCPtr<LFont>(font);
    }
    RCPtr<LFont> font(new LFont(face, size, style, ++sLastUniqueID));
    list.Append(font);
    return font;
}

LFont::MeasurementRendererSource LFont::SetMeasurementRendererSource(MeasurementRendererSource source)
{
    const MeasurementRendererSource previous = sMeasurementSource;
    sMeasurementSource = source;
    return previous;
}

void LFont::MeasureOnce() const
{
    // The height doubles as the measured flag: -1 means not yet, while 0 already counts as
    // measured.
    if (mHeight >= 0)
        return;
    RCPtr<LMeasurementRenderer> renderer = sMeasurementSource != nullptr ? sMeasurementSource() : nullptr;
    if (!renderer)
        renderer = LRenderer::Create(LRenderer::kGdiPlus, RectT<long>{}, nullptr);
    renderer->GetFontMetrics(ConstRCPtr<LFont>(this), mHeight, mAscent, mDescent);
}

int32_t LFont::GetHeight() const
{
    MeasureOnce();
    return mHeight;
}

int32_t LFont::GetAscent() const
{
    MeasureOnce();
    return mAscent;
}

int32_t LFont::GetDescent() const
{
    MeasureOnce();
    return mDescent;
}

} // namespace NB
