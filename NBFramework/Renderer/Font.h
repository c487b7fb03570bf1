#pragma once
// NB::LFont: a font described by face name, size in points and style (0 regular, 1 bold, 2 italic,
// 3 bold italic). Fonts are shared: FindOrCreate returns the one object of a description from a
// process-wide list, so a font's identity (and its unique id) keys the renderers' per-font caches.
// Fonts stay listed, and alive, until the process ends.
//
// A font measures its line metrics once, on the first query, through the measurement renderer
// that the registered source gives (the application's, which is its first root window's). With
// no source, or when it has no renderer (no window open yet), a stand-alone GDI+ renderer made for
// the query measures instead, so a query never meets an empty renderer.
//
// Threads: UI thread only; the list and the id counter are not guarded.

#include "NBFramework/Renderer/MeasurementRenderer.h"

namespace NB
{

class LFont : public virtual LRefCountedObject
{
public:
    // Where fonts get their measurement renderer; may give null.
    using MeasurementRendererSource = RCPtr<LMeasurementRenderer> (*)();

    // The listed font of the description (face compared ignoring case, size exactly), else a new
    // one, appended.
    static ConstRCPtr<LFont> FindOrCreate(const String& face, float size, int32_t style);
    // The font's id: 1 for the first font of the process, then counting up; never reused.
    static int32_t GetUniqueID(const ConstRCPtr<LFont>& font) { return font->mUniqueID; }
    // Sets the source (null for none) and returns the previous one.
    static MeasurementRendererSource SetMeasurementRendererSource(MeasurementRendererSource source);

    // Line height, ascent (negative: upwards from the baseline) and descent in pixels, measured on
    // the first of these calls.
    int32_t GetHeight() const;
    int32_t GetAscent() const;
    int32_t GetDescent() const;

    const String& GetFace() const { return mFace; }
    float GetSize() const { return mSize; }
    int32_t GetStyle() const { return mStyle; }

private:
    LFont(const String& face, float size, int32_t style, int32_t uniqueID);
    void MeasureOnce() const;

    String mFace;
    float mSize = 0;
    int32_t mStyle = 0;
    mutable int32_t mHeight = -1;
    mutable int32_t mAscent = 0;
    mutable int32_t mDescent = 0;
    int32_t mUniqueID = 0;
};

} // namespace NB
