#pragma once
// A measurement renderer for layout tests: every character is the same width and every font the
// same height, so expected line breaks and sizes can be worked out by hand. Install it for fonts
// and label text with a FixedWidthMeasurementScope.

#include "NBFramework/ControlBase/FontText.h"
#include "NBFramework/Renderer/Font.h"
#include "NBFramework/Renderer/MeasurementRenderer.h"

namespace NBTest
{

class FixedWidthMeasurement : public NB::LMeasurementRenderer
{
public:
    float mCharWidth = 7.0f;
    // Added to every measured width, for fractional widths.
    float mExtraWidth = 0.0f;
    int32_t mLineHeight = 14;
    int mMeasureCount = 0;

    HRESULT GetFontMetrics(const NB::ConstRCPtr<NB::LFont>&, int32_t& height, int32_t& ascent,
                           int32_t& descent) override
    {
        height = mLineHeight;
        ascent = -(mLineHeight - 3);
        descent = 3;
        return S_OK;
    }
    NB::RectT<float> MeasureText(const NB::String& text, const NB::ConstRCPtr<NB::LFont>&) override
    {
        ++mMeasureCount;
        return {0.0f, 0.0f, mCharWidth * static_cast<float>(text.GetLength()) + mExtraWidth,
                static_cast<float>(mLineHeight)};
    }
};

// Makes one FixedWidthMeasurement the measuring renderer of fonts and label text for its lifetime.
class FixedWidthMeasurementScope
{
public:
    FixedWidthMeasurementScope()
    {
        sCurrent = mRenderer.Get();
        mPreviousFont = NB::LFont::SetMeasurementRendererSource(&Source);
        mPreviousText = NB::LFontText::SetMeasurementRendererSource(&Source);
    }
    ~FixedWidthMeasurementScope()
    {
        NB::LFont::SetMeasurementRendererSource(mPreviousFont);
        NB::LFontText::SetMeasurementRendererSource(mPreviousText);
        sCurrent = nullptr;
    }
    FixedWidthMeasurementScope(const FixedWidthMeasurementScope&) = delete;
    FixedWidthMeasurementScope& operator=(const FixedWidthMeasurementScope&) = delete;

    FixedWidthMeasurement& operator*() { return *mRenderer; }
    FixedWidthMeasurement* operator->() { return mRenderer.Get(); }

private:
    static NB::RCPtr<NB::LMeasurementRenderer> Source()
    {
        return NB::RCPtr<NB::LMeasurementRenderer>(sCurrent);
    }

    static inline FixedWidthMeasurement* sCurrent = nullptr;
    NB::RCPtr<FixedWidthMeasurement> mRenderer{new FixedWidthMeasurement};
    NB::LFont::MeasurementRendererSource mPreviousFont = nullptr;
    NB::LFontText::MeasurementRendererSource mPreviousText = nullptr;
};

// A font of its own for each test: fonts are listed process-wide and keep their first metrics, so
// a test that changes the line height names a face no other test uses.
inline NB::ConstRCPtr<NB::LFont> TestFont(const wchar_t* face = L"Fixed Test Face", float size = 10.0f)
{
    return NB::LFont::FindOrCreate(face, size, 0);
}

} // namespace NBTest
