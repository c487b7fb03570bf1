/*
 * Draws text, shapes and bitmaps into the front surface of the current render context, through
 * GDI+ calls or by writing the surface's memory directly. RenderStart selects the context and
 * prepares its graphics, and RenderFinish shows the result, returns to the outer context and
 * purges old bitmaps. In between, Translate and SetClipRect keep the origin and clip of the base
 * class's state, of GDI+ and of the surface in step, because the direct pixel code reads them
 * without asking GDI+. Fonts, paths and ready-made bitmap pixels are cached in the renderer and
 * outlive a paint.
 */
#include "NBFramework/Renderer/Gdi/GDIRenderer.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>

namespace NB
{

namespace
{

// Fonts are sized in points; 96 pixels to the inch makes a point 4/3 of a pixel.
constexpr float kReferenceDpi = 96.0f;
constexpr float kPointsPerInch = 72.0f;
// A scale factor this close to 1 draws the cached path as it is.
constexpr float kUnitScaleTolerance = 1.1920928955078125e-06f;
// Offsets are limited to what a double holds exactly as a whole number.
constexpr double kOffsetLimit = 4503599627370496.0; // 2^52
// Source rectangles are limited to what a float holds exactly as a whole number.
constexpr float kSourceLimit = 8388608.0f; // 2^23
// Below this many repeats per axis, tiles are drawn one by one; from it, through a texture brush.
constexpr float kTileBrushRatio = 3.0f;
// MeasureText's layout box: large enough that no text of a control wraps.
constexpr float kLayoutExtent = 9999.0f;
// Added before the fraction is cut off, so a partly used pixel counts as a whole one: 10.2 +
// 0.9999 = 11.1999 gives 11, while an exact 10 stays 10.
constexpr float kWidthRoundUp = 0.9999f;
// Room that measured text gets beyond its extent (glyph overhang of the last character).
constexpr int kMeasuredTextPadding = 3;

// The generic sans-serif family, obtained once; GDI+ owns it.
Gdiplus::GpFontFamily* GetSansSerifFamily()
{
    // The initializer runs once. A failure is kept as null too and is not tried again;
    // CreateFontOf turns a null family into a null font, so callers need no check of their own.
    static Gdiplus::GpFontFamily* family = []
    {
        Gdiplus::GpFontFamily* generic = nullptr;
        if (Gdip::GdipGetGenericFontFamilySansSerif(&generic) != Gdiplus::Ok)
            return static_cast<Gdiplus::GpFontFamily*>(nullptr);
        return generic;
    }();
    return family;
}

// The family of the face name, or null when GDI+ does not know it.
GdipPtr<Gdiplus::GpFontFamily> CreateFamily(const LFont& font)
{
    Gdiplus::GpFontFamily* family = nullptr;
    // The null collection stands for the fonts installed on the system.
    if (Gdip::GdipCreateFontFamilyFromName(font.GetFace().GetData(), nullptr, &family) != Gdiplus::Ok)
        return nullptr;
    return GdipPtr<Gdiplus::GpFontFamily>(family);
}

// Gives null for a null family as well as for a failed call, so the result of a family lookup can
// be passed in unchecked.
GdipPtr<Gdiplus::GpFont> CreateFontOf(Gdiplus::GpFontFamily* family, float size, int32_t style,
                                      Gdiplus::Unit unit)
{
    Gdiplus::GpFont* font = nullptr;
    if (family == nullptr || Gdip::GdipCreateFont(family, size, style, unit, &font) != Gdiplus::Ok)
        return nullptr;
    return GdipPtr<Gdiplus::GpFont>(font);
}

// The font of the face name, else of the generic sans-serif family: a face the machine lacks still
// draws and measures.
GdipPtr<Gdiplus::GpFont> CreateFallbackFont(const LFont& font, float size, Gdiplus::Unit unit)
{
    const GdipPtr<Gdiplus::GpFontFamily> named = CreateFamily(font);
    Gdiplus::GpFontFamily* family = named ? named.get() : GetSansSerifFamily();
    GdipPtr<Gdiplus::GpFont> made = CreateFontOf(family, size, font.GetStyle(), unit);
    // A family can exist and still give no font, for instance when it lacks the requested style.
    // The generic family is then tried with the same size and style.
    if (!made)
        made = CreateFontOf(GetSansSerifFamily(), size, font.GetStyle(), unit);
    return made;
}

// Rounded half away from zero, in the 32-bit range.
int32_t RoundMetric(double value) { return static_cast<int32_t>(value < 0 ? value - 0.5 : value + 0.5); }

// The width is in world units. The renderer's world transform holds just a translation, so a width
// of 2 is two pixels; DrawPath scales the path's points instead of the transform and so leaves the
// line width alone.
GdipPtr<Gdiplus::GpPen> CreatePen(const Color& color, float width)
{
    Gdiplus::GpPen* pen = nullptr;
    Gdip::GdipCreatePen1(color.ToARGB(), width, Gdiplus::UnitWorld, &pen);
    return GdipPtr<Gdiplus::GpPen>(pen);
}

GdipPtr<Gdiplus::GpBrush> CreateBrush(const Color& color)
{
    Gdiplus::GpSolidFill* brush = nullptr;
    Gdip::GdipCreateSolidFill(color.ToARGB(), &brush);
    return GdipPtr<Gdiplus::GpBrush>(brush);
}

float LimitSource(int32_t value)
{
    return std::clamp(static_cast<float>(value), -kSourceLimit, kSourceLimit);
}

double LimitOffset(float value)
{
    return std::clamp(static_cast<double>(value), -kOffsetLimit, kOffsetLimit);
}

uint32_t DefaultClock() { return timeGetTime(); }

// 0xAARRGGBB with each colour channel multiplied by alpha / 255, rounded.
uint32_t Premultiply(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    // The shifts by the channel's position come after the division. For 0x80FF4000 alpha is 128:
    // red gives (255 * 128 + 127) / 255 = 128, green (64 * 128 + 127) / 255 = 32 and blue 0, which
    // makes 0x80802000.
    auto channel = [alpha, argb](int shift) { return ((argb >> shift & 0xFF) * alpha + 127) / 255 << shift; };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// The viewport and the window are not needed here; they arrive with each context through
// InitRenderContextInfo.
RCPtr<LRenderer> CreateGdiRenderer(const RectT<long>&, HWND) { return RCPtr<LRenderer>(new LGDIRenderer); }

// Premultiplied source-over of one pixel.
inline uint32_t Over(uint32_t source, uint32_t target)
{
    const uint32_t alpha = source >> 24;
    if (alpha == 0xFF)
        return source;
    if (alpha == 0)
        return target;
    const uint32_t keep = 0xFF - alpha;
    // Two channels at a time, each multiplied by keep / 255 with rounding.
    uint32_t redBlue = (target & 0x00FF00FFu) * keep + 0x00800080u;
    // Adding the high byte and shifting by 8 divides by 255 without a division. For a channel of
    // 200 and keep 127: 25400 + 128 = 25528, plus 25528 >> 8 = 99 gives 25627, and >> 8 gives 100,
    // the rounded value of 99.6. The largest sum, 65025 + 128 + 254, is below 65536, so the lower
    // channel does not carry into the upper one.
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t alphaGreen = ((target >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
    // Alpha and green belong in the upper byte of each half, where the product already has them,
    // so the final shift by 8 is left out.
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    // Plain addition cannot overflow a channel as long as source is premultiplied: its channels
    // are then at most alpha, and the kept part of the target is at most 255 - alpha.
    return source + redBlue + alphaGreen;
}

// Halves go up for negative values too: 2.5 gives 3 and -1.5 gives -1. Moving a value by whole
// pixels therefore does not change how it rounds, which rounding away from zero would not give.
// The result has to fit a long.
long RoundToPixel(double value) { return static_cast<long>(std::floor(value + 0.5)); }

bool IsWhole(double value) { return value == std::floor(value); }

} // namespace

// How a polyline's path is built; part of the path cache's key.
enum class LGDIRenderer::PathShape
{
    Segments = 1,
    OpenLine = 2,
    ClosedPolygon = 3,
};

LGDIRenderer::LGraphicsPath::LGraphicsPath()
{
    Gdiplus::GpPath* path = nullptr;
    // With the alternate mode, parts of a self-crossing polygon that are enclosed twice stay
    // empty, such as the middle of a five-pointed star drawn in one line.
    Gdip::GdipCreatePath(Gdiplus::FillModeAlternate, &path);
    mPath.reset(path);
}

void LGDIRenderer::LGraphicsPath::Fill(Gdiplus::GpGraphics* graphics, Gdiplus::GpBrush* brush,
                                       Gdiplus::GpMatrix* matrix) const
{
    const GdipPtr<Gdiplus::GpPath> transformed = Transformed(matrix);
    // A null result from Transformed selects the cached path itself, which is the normal case at
    // scale 1.
    Gdip::GdipFillPath(graphics, brush, transformed ? transformed.get() : mPath.get());
}

void LGDIRenderer::LGraphicsPath::Draw(Gdiplus::GpGraphics* graphics, Gdiplus::GpPen* pen,
                                       Gdiplus::GpMatrix* matrix) const
{
    const GdipPtr<Gdiplus::GpPath> transformed = Transformed(matrix);
    Gdip::GdipDrawPath(graphics, pen, transformed ? transformed.get() : mPath.get());
}

// Returns a scaled copy that the caller owns, or null when there is no matrix, no path or the copy
// fails. The cached path must not be transformed in place: later draws use it again, and their
// scales would multiply.
GdipPtr<Gdiplus::GpPath> LGDIRenderer::LGraphicsPath::Transformed(Gdiplus::GpMatrix* matrix) const
{
    if (matrix == nullptr || !mPath)
        return nullptr;
    Gdiplus::GpPath* clone = nullptr;
    if (Gdip::GdipClonePath(mPath.get(), &clone) != Gdiplus::Ok)
        return nullptr;
    Gdip::GdipTransformPath(clone, matrix);
    return GdipPtr<Gdiplus::GpPath>(clone);
}

uint32_t LGDIRenderer::BitmapKeyBits(const CashableBitmapDescriptor& key)
{
    // Takes bits 4 to 11 of the handle, so 0x12340 gives 0x34. The size is left out: one bitmap at
    // two sizes has the same bits, and the full key tells the entries apart.
    return static_cast<uint32_t>((LBitmap::GetHandle(key.mBitmap) >> 4) & 0xFF);
}

uint32_t LGDIRenderer::PathKeyBits(const PathKey& key)
{
    // With shapes numbered 1 to 3, handle h takes the values 3h + 1 to 3h + 3, so neighbouring
    // handles do not collide: handle 5 gives 16 to 18 and handle 6 gives 19 to 21. After 256
    // values the bits repeat.
    return static_cast<uint32_t>((key.mHandle * 3 + static_cast<uint64_t>(key.mShape)) & 0xFF);
}

LGDIRenderer::LGDIRenderer(Clock clock) : mClock(clock != nullptr ? clock : &DefaultClock)
{
    // One pixel is enough: the bitmap is there to supply a graphics for MeasureText, which can
    // then measure without a window or a current context. GDI+ has to be started before a renderer
    // is constructed.
    Gdip::GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &mMeasuringBitmap);
    if (HDC screen = GetDC(nullptr))
    {
        mScreenResolution = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
    }
    // The first purge interval counts from construction, not from the first paint.
    mLastPurgeTime = mClock();
}

LGDIRenderer::~LGDIRenderer()
{
    mCurrentContext = nullptr;
    if (mMeasuringBitmap != nullptr)
        Gdip::GdipDisposeImage(mMeasuringBitmap);
}

void LGDIRenderer::Register() { SetCreator(kGdiPlus, &CreateGdiRenderer); }

HRESULT LGDIRenderer::GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                     int32_t& descent)
{
    // Cleared first so that the early returns leave defined values; MeasureText relies on this, as
    // it ignores the result code.
    height = 0;
    ascent = 0;
    descent = 0;
    if (!font)
        return E_INVALIDARG;
    // A face GDI+ does not know would leave the metrics undefined; it is measured as the family
    // that draws it.
    const GdipPtr<Gdiplus::GpFontFamily> named = CreateFamily(*font);
    Gdiplus::GpFontFamily* family = named ? named.get() : GetSansSerifFamily();
    // The size in points is passed as a number of pixels, so the font's measures come back in
    // points, whatever the screen's resolution. They are turned into pixels below with 96 / 72.
    const GdipPtr<Gdiplus::GpFont> gdiFont =
        CreateFontOf(family, font->GetSize(), font->GetStyle(), Gdiplus::UnitPixel);
    if (!gdiFont)
        return E_FAIL;
    Gdiplus::REAL lineHeight = 0;
    Gdiplus::REAL size = 0;
    UINT16 cellAscent = 0;
    UINT16 cellDescent = 0;
    UINT16 emHeight = 0;
    Gdip::GdipGetFontHeightGivenDPI(gdiFont.get(), kPointsPerInch, &lineHeight);
    Gdip::GdipGetFontSize(gdiFont.get(), &size);
    Gdip::GdipGetCellAscent(family, font->GetStyle(), &cellAscent);
    Gdip::GdipGetCellDescent(family, font->GetStyle(), &cellDescent);
    Gdip::GdipGetEmHeight(family, font->GetStyle(), &emHeight);
    // The em height is the divisor for ascent and descent.
    if (emHeight == 0)
        return E_FAIL;
    const double em = static_cast<double>(emHeight) * kPointsPerInch;
    // The extra 0.499 together with RoundMetric's 0.5 rounds nearly every fraction up, away from
    // zero, so glyphs are not cut. At size 12 with an em height of 2048, a cell ascent of 1854 is
    // -14.48 pixels and becomes -15, and a cell descent of 434 is 3.39 and becomes 4. The ascent
    // is negative because it is measured upwards from the baseline.
    height = RoundMetric(lineHeight * kReferenceDpi / kPointsPerInch + 0.499);
    ascent = RoundMetric(cellAscent * size * -kReferenceDpi / em - 0.499);
    descent = RoundMetric(cellDescent * size * kReferenceDpi / em + 0.499);
    return S_OK;
}

// The width comes from the text, while y and height come from the font alone: y is the negative
// ascent and the height is that of one line, however many lines the text has.
RectT<float> LGDIRenderer::MeasureText(const String& text, const ConstRCPtr<LFont>& font)
{
    // Without a font there is nothing to measure with; a label that has none takes no room.
    if (text.IsEmpty() || !font)
        return {};
    Gdiplus::GpFont* gdiFont = GetGdiFont(*font, font->GetSize());
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    GetFontMetrics(font, height, ascent, descent);

    Gdiplus::GpGraphics* rawGraphics = nullptr;
    Gdip::GdipGetImageGraphicsContext(mMeasuringBitmap, &rawGraphics);
    const GdipPtr<Gdiplus::GpGraphics> graphics(rawGraphics);
    Gdiplus::GpStringFormat* rawFormat = nullptr;
    Gdip::GdipCreateStringFormat(0, LANG_NEUTRAL, &rawFormat);
    const GdipPtr<Gdiplus::GpStringFormat> format(rawFormat);
    const Gdiplus::CharacterRange range(0, text.GetLength());
    Gdip::GdipSetStringFormatMeasurableCharacterRanges(format.get(), 1, &range);
    Gdip::GdipSetStringFormatTrimming(format.get(), Gdiplus::StringTrimmingNone);
    // Without this flag GDI+ leaves trailing spaces out of the measured region.
    Gdip::GdipSetStringFormatFlags(format.get(), Gdiplus::StringFormatFlagsMeasureTrailingSpaces);

    Gdiplus::GpRegion* rawRegion = nullptr;
    Gdip::GdipCreateRegion(&rawRegion);
    const GdipPtr<Gdiplus::GpRegion> region(rawRegion);
    const Gdiplus::RectF layout(0, 0, kLayoutExtent, kLayoutExtent);
    Gdiplus::GpRectF bounds(0, 0, 0, 0);
    Gdiplus::GpRegion* regions[] = {rawRegion};
    // If measuring fails, the bounds stay empty and the width below comes out as 0.
    if (Gdip::GdipMeasureCharacterRanges(graphics.get(), text.GetData(), text.GetLength(), gdiFont, layout,
                                         format.get(), 1, regions) == Gdiplus::Ok)
        Gdip::GdipGetRegionBounds(rawRegion, graphics.get(), &bounds);

    // Counted from the left edge of the layout box, so the space before the first glyph is part of
    // the width.
    float extent = bounds.X + bounds.Width;
    // A font in points covers more pixels at a higher resolution; this brings the extent back to
    // 96 pixels per inch. At 120 the factor is 9600 / 120 / 100 = 0.8, so an extent of 50 becomes
    // 40.
    if (mScreenResolution != static_cast<int32_t>(kReferenceDpi))
        extent = 9600.0f / mScreenResolution * extent / 100.0f;
    int32_t width = static_cast<int32_t>(extent + kWidthRoundUp);
    // Text without extent keeps the width 0 and gets no padding.
    if (width > 0)
        width += kMeasuredTextPadding;
    return {0, static_cast<float>(ascent), static_cast<float>(width), static_cast<float>(height)};
}

HRESULT LGDIRenderer::InitRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                            RCPtr<LRenderContextInfo>& context)
{
    context = RCPtr<LRenderContextInfo>(new LGDIRenderContextInfo(viewport, window, offScreen));
    return context ? S_OK : E_FAIL;
}

Gdiplus::GpGraphics* LGDIRenderer::GetGraphics() const
{
    // Null outside RenderStart and RenderFinish, and also while the current context is not a GDI+
    // one. The drawing methods test for it and then do nothing.
    return mCurrentContext ? mCurrentContext->GetGraphics() : nullptr;
}

HRESULT LGDIRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    LRenderer::RenderStart(context);
    ++mContextDepth;
    // The base has to take the context first, since the typed pointer is derived from what it now
    // calls current. A context of another type gives null, and the start still succeeds.
    mCurrentContext = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(GetCurrentContext()));
    if (!mCurrentContext)
        return S_OK;
    // Goes before the graphics is fetched, because it may remake the surface that the graphics
    // belongs to.
    mCurrentContext->BeginDraw();
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return S_OK;
    Gdiplus::REAL dpi = kReferenceDpi;
    // Cancels the graphics' own resolution for fonts sized in points. At 120 dpi the scale is 0.8:
    // a 10 point font is made with 8 points, and 8 * 120 / 72 = 13.3 pixels is what 10 points
    // cover at 96 dpi.
    if (Gdip::GdipGetDpiX(graphics, &dpi) == Gdiplus::Ok && dpi > 0)
        mFontScale = kReferenceDpi / dpi;
    // Set at each start because BeginDraw may have remade the surface. Without smoothing, shapes
    // get hard edges, and bitmaps copied between surfaces are not blurred.
    Gdip::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeHighSpeed);
    Gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeNearestNeighbor);
    Gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighSpeed);
    Gdip::GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceOver);
    const PointT<double>& origin = mCurrentContext->GetCurrentState().mOrigin;
    if (mContextDepth == 1 && (origin.x != 0 || origin.y != 0))
        Gdip::GdipTranslateWorldTransform(graphics, static_cast<float>(origin.x),
                                          static_cast<float>(origin.y), Gdiplus::MatrixOrderAppend);
    return S_OK;
}

HRESULT LGDIRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    // A mismatched finish is refused by the base before anything is shown or dropped.
    if (context.Get() != GetCurrentContext())
        return LRenderer::RenderFinish(context);
    // The pixels are copied to the window while the context is still the current one.
    if (mCurrentContext)
        mCurrentContext->EndDraw();
    mCurrentContext = nullptr;
    LRenderer::RenderFinish(context);
    --mContextDepth;
    // When paints are nested, the outer context is current again after the base's finish, and
    // drawing goes on in its surface.
    mCurrentContext = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(GetCurrentContext()));
    PurgeWhenDue();
    return S_OK;
}

void LGDIRenderer::PurgeWhenDue()
{
    const uint32_t now = mClock();
    // The unsigned difference stays right when the millisecond clock wraps around: from 0xFFFFFF00
    // to 0x00000100 is 0x200, or 512 ms.
    if (static_cast<int32_t>(now - mLastPurgeTime) <= kBitmapPurgeIntervalMs)
        return;
    // The mark dates from the previous purge, so what goes are the bitmaps not drawn since then.
    // An unused bitmap thus lasts into a second interval before it is dropped.
    mBitmapCache.Purge(mBitmapCache.GetPurgeMark());
    // The mark is the first clock value after this purge: with the clock itself, the bitmap drawn
    // last before this purge would count as drawn since it and outlive the next one.
    mBitmapCache.SetPurgeMark(mBitmapCache.GetUseClock() + 1);
    mLastPurgeTime = now;
}

void LGDIRenderer::SetClipRect(const RectT<double>& clip)
{
    // The base stores the clip first; GetSurfaceClip reads it back from the state.
    LRenderer::SetClipRect(clip);
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    // GDI+ draws text through a GDI region made from the clip in whole device pixels; the huge
    // "unclipped" rectangle a pop restores overflows those integers and leaves a region that hides
    // every glyph, while fills, clipped another way, still show. Limited to the surface, the clip
    // stays in range and clips no differently.
    RectT<double> surfaceClip;
    // No overlap with the surface becomes an empty clip that hides what is drawn; leaving the
    // earlier clip in force would let it show.
    if (!GetSurfaceClip(surfaceClip))
        surfaceClip = {0, 0, 0, 0};
    const PointT<double>& origin = mCurrentContext->GetCurrentState().mOrigin;
    // GDI+ moves the rectangle by the world transform, so the origin is taken off again: a clip at
    // surface column 30 with the origin at 20 is passed as 10.
    Gdip::GdipSetClipRect(graphics, static_cast<float>(surfaceClip.x - origin.x),
                          static_cast<float>(surfaceClip.y - origin.y), static_cast<float>(surfaceClip.width),
                          static_cast<float>(surfaceClip.height), Gdiplus::CombineModeReplace);
    // The surface keeps the same clip in its own coordinates for BlendRectOnSurface. Both have to
    // be set together, or direct fills and GDI+ drawing would be cut differently.
    mCurrentContext->GetFrontSurface()->SetClip(surfaceClip);
}

// Moves the state's clip, which is relative to the origin, into surface coordinates and cuts it to
// the surface. With the origin at 20, a clip from 5 to 15 becomes 25 to 35. Returns false when
// nothing is left. Needs a current context.
bool LGDIRenderer::GetSurfaceClip(RectT<double>& clip) const
{
    const RenderState& state = mCurrentContext->GetCurrentState();
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    mCurrentContext->GetFrontSurface()->GetSize(surfaceWidth, surfaceHeight);
    return RectT<double>::Intersect(
        clip,
        RectT<double>{state.mClipRect.x + state.mOrigin.x, state.mClipRect.y + state.mOrigin.y,
                      state.mClipRect.width, state.mClipRect.height},
        RectT<double>{0, 0, static_cast<double>(surfaceWidth), static_cast<double>(surfaceHeight)});
}

void LGDIRenderer::Translate(const PointT<double>& offset)
{
    LRenderer::Translate(offset);
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    const PointT<double>& origin = mCurrentContext->GetCurrentState().mOrigin;
    // The transform is rebuilt from the base's origin, which is kept in double, so the rounding of
    // many small float moves does not add up in GDI+. The clip already set in GDI+ stays where it
    // is on the surface.
    Gdip::GdipResetWorldTransform(graphics);
    Gdip::GdipTranslateWorldTransform(graphics, static_cast<float>(origin.x), static_cast<float>(origin.y),
                                      Gdiplus::MatrixOrderPrepend);
}

Gdiplus::GpFont* LGDIRenderer::GetGdiFont(const LFont& font, float size)
{
    // Making a GDI+ font looks its family up by name among the installed fonts, which costs more than
    // drawing a short label; fonts live for the process, so each size of one is made once.
    GdipPtr<Gdiplus::GpFont>& made = mFonts[{LFont::GetUniqueID(ConstRCPtr<LFont>(&font)), size}];
    // A null entry is new or stems from a failed attempt, which is then repeated. The cache keeps
    // ownership of the font it returns. The size is part of the key, so drawing with a font scale
    // other than 1 and measuring use separate entries.
    if (!made)
        made = CreateFallbackFont(font, size, Gdiplus::UnitPoint);
    return made.get();
}

void LGDIRenderer::DrawText(const String& text, const ConstRCPtr<LFont>& font, const PointT<long>& position,
                            const Color& color)
{
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr || !font)
        return;
    Gdiplus::GpFont* gdiFont = GetGdiFont(*font, font->GetSize() * mFontScale);
    const GdipPtr<Gdiplus::GpBrush> brush = CreateBrush(color);
    // A layout box without width and height sets no limits: the text is neither wrapped nor cut,
    // and just the corner counts, here one pixel above the given position.
    const Gdiplus::RectF layout(static_cast<float>(position.x), static_cast<float>(position.y - 1), 0, 0);
    // The length -1 makes GDI+ read up to the terminating null character.
    Gdip::GdipDrawString(graphics, text.GetData(), -1, gdiFont, &layout, nullptr, brush.get());
}

void LGDIRenderer::DrawRect(const RectT<long>& rect, const Color& color, float lineWidth)
{
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    const GdipPtr<Gdiplus::GpPen> pen = CreatePen(color, lineWidth);
    // A GDI+ outline runs along the right and bottom edges, outside what a fill covers: with a
    // one-pixel pen, a width of 10 at x = 0 touches columns 0 to 10, while FillRect covers 0 to 9.
    Gdip::GdipDrawRectangleI(graphics, pen.get(), rect.x, rect.y, rect.width, rect.height);
}

// Without blending, rect is in surface coordinates and neither origin nor clip applies; with
// blending both do. A blended fill goes straight to the surface's memory where BlendRectOnSurface
// can do it, and through a GDI+ brush otherwise.
void LGDIRenderer::FillRect(const RectT<long>& rect, const Color& color, bool blend)
{
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    if (!blend)
    {
        FillSurfacePixels(rect, color);
        return;
    }
    if (BlendRectOnSurface(rect, color.ToARGB()))
        return;
    const GdipPtr<Gdiplus::GpBrush> brush = CreateBrush(color);
    Gdip::GdipFillRectangleI(graphics, brush.get(), rect.x, rect.y, rect.width, rect.height);
}

// GDI+ fills through its general path: a region per rectangle and every pixel read and written
// back on its own, which took most of a full repaint (some 350 fills, four screens of pixels). With
// the origin and the clip on whole pixels a rectangle covers exactly the pixels inside its edges,
// and those are set here in one pass over the surface's own memory.
bool LGDIRenderer::BlendRectOnSurface(const RectT<long>& rect, uint32_t argb)
{
    // False means that no pixel was touched and the caller has to fill through GDI+. True means
    // the fill is complete, including the cases where there is nothing to paint.
    const LGDIRendererOffscreenSurface& surface = *mCurrentContext->GetFrontSurface();
    const RenderState& state = mCurrentContext->GetCurrentState();
    if (!surface.IsPremultipliedArgb() || !IsWhole(state.mOrigin.x) || !IsWhole(state.mOrigin.y))
        return false;
    // The clip as GDI+ holds it: where it was set, even if the origin moved since.
    const RectT<double>& clip = surface.GetClip();
    const double clipRight = clip.x + clip.width;
    const double clipBottom = clip.y + clip.height;
    if (!IsWhole(clip.x) || !IsWhole(clip.y) || !IsWhole(clipRight) || !IsWhole(clipBottom))
        return false;
    // A rectangle of no size or of negative size fills nothing, as with GDI+.
    const double left = static_cast<double>(rect.x) + state.mOrigin.x;
    const double top = static_cast<double>(rect.y) + state.mOrigin.y;
    // With x = 5, width 10, origin 20 and a clip from 0 to 30, the columns run from 25 to min(35,
    // 30), so five are filled. SetClipRect hands the surface a clip already cut to its bounds,
    // which keeps the locked area inside the bitmap.
    const long fromX = static_cast<long>(std::max(left, clip.x));
    const long toX = static_cast<long>(std::min(left + rect.width, clipRight));
    const long fromY = static_cast<long>(std::max(top, clip.y));
    const long toY = static_cast<long>(std::min(top + rect.height, clipBottom));
    if (fromX >= toX || fromY >= toY || (argb >> 24) == 0)
        return true;

    Gdiplus::GpBitmap* bitmap = surface.GetBitmap();
    const Gdiplus::GpRect lockArea(fromX, fromY, toX - fromX, toY - fromY);
    Gdiplus::BitmapData data{};
    // Locked for reading as well, since a translucent fill needs the pixels beneath it.
    if (Gdip::GdipBitmapLockBits(bitmap, &lockArea, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                 PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return false;
    const uint32_t source = Premultiply(argb);
    for (UINT row = 0; row < data.Height; ++row)
    {
        // The stride counts bytes, so the row is found on a byte pointer before the cast to
        // pixels.
        auto* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + row * data.Stride);
        if ((source >> 24) == 0xFF)
        {
            std::fill(pixels, pixels + data.Width, source);
            continue;
        }
        // What lies under a translucent fill is mostly runs of one colour: each run is blended once.
        uint32_t under = pixels[0];
        uint32_t blended = Over(source, under);
        for (UINT column = 0; column < data.Width; ++column)
        {
            // The comparison uses the pixel before it is overwritten, and under holds the old
            // colour, not the blended one. A row of 40 white, 20 black and 40 white pixels blends
            // three times: once before the loop and once at each change.
            if (pixels[column] != under)
            {
                under = pixels[column];
                blended = Over(source, under);
            }
            pixels[column] = blended;
        }
    }
    Gdip::GdipBitmapUnlockBits(bitmap, &data);
    return true;
}

// Controls clear areas of their own surfaces this way before every redraw, so a pixel-by-pixel
// loop through GDI+ would cost a call per pixel; the rectangle's bits are locked and written at
// once instead. Surface coordinates, no clip, the colour replacing the pixels: what the pixel loop
// would give, less the parts outside the surface, which it could not set either.
void LGDIRenderer::FillSurfacePixels(const RectT<long>& rect, const Color& color)
{
    Gdiplus::GpBitmap* surface = mCurrentContext->GetFrontSurface()->GetBitmap();
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    mCurrentContext->GetFrontSurface()->GetSize(surfaceWidth, surfaceHeight);
    RectT<long> area;
    // GDI+ refuses to lock an area that reaches outside the bitmap, so the rectangle is cut to the
    // surface first.
    if (!RectT<long>::Intersect(area, rect, RectT<long>{0, 0, surfaceWidth, surfaceHeight}))
        return;
    const Gdiplus::GpRect lockArea(area.x, area.y, area.width, area.height);
    Gdiplus::BitmapData data{};
    // Locked in the surfaces' own premultiplied format, GDI+ hands out the surface's memory itself;
    // in plain ARGB it would convert the whole area back on unlock.
    if (Gdip::GdipBitmapLockBits(surface, &lockArea, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB,
                                 &data) != Gdiplus::Ok)
        return;
    // The colour replaces alpha as well. With alpha 0 the channels come out as 0 too, so the area
    // becomes fully transparent.
    const uint32_t argb = Premultiply(color.ToARGB());
    for (UINT row = 0; row < data.Height; ++row)
    {
        auto* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + row * data.Stride);
        std::fill(pixels, pixels + data.Width, argb);
    }
    Gdip::GdipBitmapUnlockBits(surface, &data);
}

void LGDIRenderer::FillAndFrameRect(const RectT<long>& rect, const Color& fill, const Color& frame,
                                    float lineWidth)
{
    // The fill goes first so that the frame lies over its edge pixels. A colour with alpha 0 would
    // change nothing and is skipped.
    if (fill.a > 0)
        FillRect(rect, fill, true);
    if (frame.a > 0)
        DrawRect(rect, frame, lineWidth);
}

void LGDIRenderer::DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset, bool)
{
    if (GetGraphics() == nullptr)
        return;
    // The list's offset becomes part of the origin for the whole loop, so the rectangles go to
    // FillRect in the list's own scaled coordinates.
    Translate(offset);
    const double scaleX = list.GetScaleX();
    const double scaleY = list.GetScaleY();
    // Runs from the last rectangle to the first, so that where they overlap, the one with index 0
    // ends up on top.
    for (int index = list.GetCount() - 1; index >= 0; --index)
    {
        const RectT<float>& source = list.GetRect(index);
        const RectT<long> rect{
            RoundToInt32Saturated(source.x * scaleX), RoundToInt32Saturated(source.y * scaleY),
            RoundToInt32Saturated(source.width * scaleX), RoundToInt32Saturated(source.height * scaleY)};
        Color color;
        color.SetARGB(list.GetColor(index));
        FillRect(rect, color, true);
    }
    // Takes the offset back. A return added inside the loop would leave the origin shifted for the
    // drawing that follows.
    Translate({-offset.x, -offset.y});
}

void LGDIRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color,
                            float lineWidth)
{
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    const GdipPtr<Gdiplus::GpPen> pen = CreatePen(color, lineWidth);
    Gdip::GdipDrawLine(graphics, pen.get(), from.x, from.y, to.x, to.y);
}

void LGDIRenderer::DrawLineSegments(const PolylineT<float>& polyline, const Color& color,
                                    const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    DrawPath(polyline, PathShape::Segments, false, color, offset, scale, keepCached);
}

void LGDIRenderer::DrawPolyline(const PolylineT<float>& polyline, const Color& color,
                                const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    DrawPath(polyline, PathShape::OpenLine, false, color, offset, scale, keepCached);
}

void LGDIRenderer::DrawPolygon(const PolylineT<float>& polyline, const Color& color,
                               const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    DrawPath(polyline, PathShape::ClosedPolygon, false, color, offset, scale, keepCached);
}

void LGDIRenderer::FillPolygon(const PolylineT<float>& polyline, const Color& color,
                               const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    // A filled polygon's path is the outline's: both close the figure.
    DrawPath(polyline, PathShape::ClosedPolygon, true, color, offset, scale, keepCached);
}

// The path belongs to the cache: the pointer holds until the slot is rebuilt or discarded. The
// revision is kept in the path and not in the key, so a changed polyline replaces its old path
// instead of adding a second one.
const LGDIRenderer::LGraphicsPath* LGDIRenderer::GetPath(const PolylineT<float>& polyline, PathShape shape)
{
    RCPtr<LGraphicsPath>& slot = mPathCache.Lookup(PathKey{polyline.GetHandle(), static_cast<int>(shape)});
    // The flag is reset here but does not decide on a rebuild. One polyline can have a path for
    // each shape, and the first one built would clear the flag for the others; the revision serves
    // them all.
    if (polyline.IsChanged())
        polyline.SetChanged(false);
    if (slot && slot->mRevision == polyline.GetRevision())
        return slot.Get();
    slot = RCPtr<LGraphicsPath>(new LGraphicsPath);
    slot->mRevision = polyline.GetRevision();
    Gdiplus::GpPath* path = slot->Get();
    const int count = polyline.GetCount();
    const auto* points = reinterpret_cast<const Gdiplus::GpPointF*>(polyline.GetPoints());
    static_assert(sizeof(Gdiplus::GpPointF) == sizeof(PointT<float>), "points pass to GDI+ as they are");
    switch (shape)
    {
    case PathShape::Segments:
        // Points are taken in pairs, and an odd last one is left out: five points give the
        // segments 0-1 and 2-3. Starting a figure for each segment keeps GDI+ from joining it to
        // the end of the one before.
        for (int index = 0; index + 1 < count; index += 2)
        {
            Gdip::GdipStartPathFigure(path);
            Gdip::GdipAddPathLine(path, points[index].X, points[index].Y, points[index + 1].X,
                                  points[index + 1].Y);
        }
        break;
    case PathShape::OpenLine:
        Gdip::GdipAddPathLine2(path, points, count);
        break;
    case PathShape::ClosedPolygon:
        // GDI+ closes the figure itself, joining the last point to the first.
        Gdip::GdipAddPathPolygon(path, points, count);
        break;
    }
    return slot.Get();
}

void LGDIRenderer::DrawPath(const PolylineT<float>& polyline, PathShape shape, bool fill, const Color& color,
                            const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    const LGraphicsPath* path = GetPath(polyline, shape);
    const GdipPtr<Gdiplus::GpPen> pen = fill ? nullptr : CreatePen(color, polyline.GetLineWidth());
    const GdipPtr<Gdiplus::GpBrush> brush = fill ? CreateBrush(color) : nullptr;

    // A huge offset would swallow the origin and not give it back below: in doubles, 10 + 1e30 -
    // 1e30 is 0. Limited to 2^52, the same steps return 10.
    const PointT<double> move{LimitOffset(offset.x), LimitOffset(offset.y)};
    Translate(move);
    GdipPtr<Gdiplus::GpMatrix> matrix;
    if (std::fabs(scale.x - 1.0f) >= kUnitScaleTolerance || std::fabs(scale.y - 1.0f) >= kUnitScaleTolerance)
    {
        Gdiplus::GpMatrix* raw = nullptr;
        Gdip::GdipCreateMatrix(&raw);
        matrix.reset(raw);
        // The scale works on the path's own points, and the world transform moves them afterwards.
        // Point (3, 4) with scale 2 and offset (10, 10) lands at (16, 18) from the origin; the
        // offset itself is not scaled.
        Gdip::GdipScaleMatrix(raw, scale.x, scale.y, Gdiplus::MatrixOrderPrepend);
    }
    if (fill)
        path->Fill(graphics, brush.get(), matrix.get());
    else
        path->Draw(graphics, pen.get(), matrix.get());
    Translate({-move.x, -move.y});
    // The path is discarded after it was drawn, because the cache owns it and path points into it
    // until then.
    if (!keepCached)
        mPathCache.Discard(PathKey{polyline.GetHandle(), static_cast<int>(shape)});
}

void LGDIRenderer::DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<long>& target, ResizeType resize)
{
    // Unlike the other drawing methods, this one throws when there is no current GDI+ context
    // instead of returning quietly.
    if (!mCurrentContext)
        NB_THROW_RUNTIME();
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr || !bitmap)
        return;
    // The target's position is not part of the key, so a bitmap that moves without changing size
    // reuses its pixels.
    RCPtr<LCachedBitmap>& slot =
        mBitmapCache.Lookup(CashableBitmapDescriptor{bitmap, target.width, target.height});
    // A failed build leaves the slot null, so the next draw of this bitmap tries again.
    if (!slot)
        slot = BuildCachedBitmap(bitmap, target.width, target.height, resize);
    if (slot)
        CompositeCachedBitmap(*slot, target.x, target.y);
}

void LGDIRenderer::CompositeCachedBitmap(const LCachedBitmap& cached, long x, long y)
{
    const RenderState& state = mCurrentContext->GetCurrentState();
    // Pixels are copied one to one, so a fractional origin has to be settled on a whole pixel:
    // 10.5 places the bitmap as 11 would.
    const long originX = RoundToPixel(state.mOrigin.x);
    const long originY = RoundToPixel(state.mOrigin.y);
    const RectT<long> placed{x + originX, y + originY, cached.mWidth, cached.mHeight};
    // The clip limited to the surface first, so its huge "unclipped" values never reach integers.
    RectT<double> clip;
    if (!GetSurfaceClip(clip))
        return;
    // The edges are rounded first and the size is taken from their difference, so two clips that
    // share an edge meet without a gap or an overlap.
    const long clipLeft = RoundToPixel(clip.x);
    const long clipTop = RoundToPixel(clip.y);
    RectT<long> area;
    if (!RectT<long>::Intersect(area, placed,
                                RectT<long>{clipLeft, clipTop, RoundToPixel(clip.x + clip.width) - clipLeft,
                                            RoundToPixel(clip.y + clip.height) - clipTop}))
        return;

    Gdiplus::GpBitmap* surface = mCurrentContext->GetFrontSurface()->GetBitmap();
    const Gdiplus::GpRect lockArea(area.x, area.y, area.width, area.height);
    Gdiplus::BitmapData data{};
    if (Gdip::GdipBitmapLockBits(surface, &lockArea, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                 PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return;
    for (long row = 0; row < area.height; ++row)
    {
        auto* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + row * data.Stride);
        // Skips the rows and columns cut off at the top and left: a bitmap placed at x = -3 and
        // clipped at 0 starts with its fourth pixel in each row. The cached rows follow each other
        // without padding.
        const uint32_t* source =
            cached.mPixels.data() + size_t(area.y - placed.y + row) * cached.mWidth + (area.x - placed.x);
        for (long column = 0; column < area.width; ++column)
            target[column] = Over(source[column], target[column]);
    }
    Gdip::GdipBitmapUnlockBits(surface, &data);
}

namespace
{

// Repeats source over width x height of graphics from the top-left corner.
void TileDirectly(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, const Gdiplus::RectF& source,
                  int32_t width, int32_t height)
{
    // A source without extent would keep the loops from advancing. Written as a negated
    // comparison, the test also catches a size that is not a number.
    if (width <= 0 || height <= 0 || !(source.Width > 0) || !(source.Height > 0))
        return;
    // Tiles that reach over the right or bottom edge are cut by the bitmap: a width of 100 with
    // tiles of 40 draws at 0, 40 and 80.
    for (float x = 0; x < width; x += source.Width)
    {
        for (float y = 0; y < height; y += source.Height)
            Gdip::GdipDrawImageRectRect(graphics, image, x, y, source.Width, source.Height, source.X,
                                        source.Y, source.Width, source.Height, Gdiplus::UnitPixel, nullptr,
                                        nullptr, nullptr);
    }
}

// Many repeats: one texture-brush fill of a temporary bitmap, drawn in one piece.
void TileWithBrush(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, const Gdiplus::RectF& source,
                   int32_t width, int32_t height)
{
    Gdiplus::GpTexture* rawBrush = nullptr;
    // The brush takes just the source rectangle as its tile, so a bitmap that is part of a larger
    // image does not repeat its surroundings.
    if (Gdip::GdipCreateTextureIA(image, nullptr, source.X, source.Y, source.Width, source.Height,
                                  &rawBrush) != Gdiplus::Ok)
        return;
    const GdipPtr<Gdiplus::GpBrush> brush(rawBrush);
    Gdiplus::GpBitmap* rawTiles = nullptr;
    if (Gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &rawTiles) !=
        Gdiplus::Ok)
        return;
    const GdipPtr<Gdiplus::GpImage> tiles(rawTiles);
    Gdiplus::GpGraphics* rawTileGraphics = nullptr;
    if (Gdip::GdipGetImageGraphicsContext(rawTiles, &rawTileGraphics) != Gdiplus::Ok)
        return;
    {
        // The block ends this graphics before the bitmap is used as a source, so the fill is
        // complete and the bitmap is free to be drawn.
        const GdipPtr<Gdiplus::GpGraphics> tileGraphics(rawTileGraphics);
        Gdip::GdipFillRectangle(tileGraphics.get(), brush.get(), 0, 0, static_cast<float>(width),
                                static_cast<float>(height));
    }
    Gdip::GdipDrawImageRectI(graphics, rawTiles, 0, 0, width, height);
}

} // namespace

// Renders the bitmap once at the target size into a scratch bitmap and copies the result into
// premultiplied pixels for CompositeCachedBitmap. Later draws then need no GDI+ scaling or tiling.
// Returns null when a scratch object or the final copy fails.
RCPtr<LGDIRenderer::LCachedBitmap> LGDIRenderer::BuildCachedBitmap(const ConstRCPtr<LBitmap>& bitmap,
                                                                   int32_t width, int32_t height,
                                                                   ResizeType resize)
{
    // The rectangle is the bitmap's part of its root image, so it serves as the source rectangle
    // when the root image is drawn.
    const RectT<int32_t>& rect = bitmap->GetRect();
    const Gdiplus::RectF source(LimitSource(rect.x), LimitSource(rect.y), LimitSource(rect.width),
                                LimitSource(rect.height));
    // At equal size, tiling and centring give the same picture as stretching, so the plain
    // one-to-one copy is taken.
    if (source.Width == width && source.Height == height)
        resize = ResizeType::Stretch;
    if (resize != ResizeType::Stretch && resize != ResizeType::Tile && resize != ResizeType::Center)
        NB_THROW_INVALID_ARGUMENT("Invalid ResizeType passed to DrawBitmap.");

    Gdiplus::GpGraphics* graphics = GetGraphics();
    Gdiplus::GpBitmap* rawScratch = nullptr;
    if (Gdip::GdipCreateBitmapFromGraphics(width, height, graphics, &rawScratch) != Gdiplus::Ok)
        return nullptr;
    const GdipPtr<Gdiplus::GpImage> scratch(rawScratch);
    Gdiplus::GpGraphics* rawScratchGraphics = nullptr;
    if (Gdip::GdipGetImageGraphicsContext(rawScratch, &rawScratchGraphics) != Gdiplus::Ok)
        return nullptr;
    const GdipPtr<Gdiplus::GpGraphics> scratchGraphics(rawScratchGraphics);

    Gdiplus::GpImage* image = bitmap->GetRootImage();
    switch (resize)
    {
    case ResizeType::Stretch:
        Gdip::GdipDrawImageRectRect(scratchGraphics.get(), image, 0, 0, static_cast<float>(width),
                                    static_cast<float>(height), source.X, source.Y, source.Width,
                                    source.Height, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
        break;
    case ResizeType::Tile:
        // Both axes have to stay below the limit. A 100 x 20 target with 40 x 10 tiles has ratios
        // of 2.5 and 2 and is tiled directly; at a width of 120 the ratio reaches 3 and the brush
        // is used.
        if (width / source.Width < kTileBrushRatio && height / source.Height < kTileBrushRatio)
            TileDirectly(scratchGraphics.get(), image, source, width, height);
        else
            TileWithBrush(scratchGraphics.get(), image, source, width, height);
        break;
    case ResizeType::Center:
        // The offset is negative when the source is larger than the target, which cuts both sides
        // equally: 16 pixels in a width of 10 start at -3.
        Gdip::GdipDrawImageRectRect(scratchGraphics.get(), image, (width - source.Width) * 0.5f,
                                    (height - source.Height) * 0.5f, source.Width, source.Height, source.X,
                                    source.Y, source.Width, source.Height, Gdiplus::UnitPixel, nullptr,
                                    nullptr, nullptr);
        break;
    }
    RCPtr<LCachedBitmap> cached(new LCachedBitmap(width, height));
    const Gdiplus::GpRect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    data.Width = width;
    data.Height = height;
    // Four bytes per pixel and no padding, the layout CompositeCachedBitmap expects.
    data.Stride = width * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = cached->mPixels.data();
    // With a user input buffer, GDI+ converts the pixels straight into the memory named by Scan0
    // and Stride. The cached array therefore has to have its full size before the lock.
    if (Gdip::GdipBitmapLockBits(rawScratch, &whole,
                                 Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                 PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return nullptr;
    Gdip::GdipBitmapUnlockBits(rawScratch, &data);
    return cached;
}

HRESULT LGDIRenderer::DrawSurfacePart(const RCPtr<LRenderContextInfo>& source, const PointT<long>& position,
                                      const RectT<long>& sourceRect)
{
    // The cast gives null for a null source as well as for another type of context, and both are
    // refused.
    const auto* gdiSource = dynamic_cast<const LGDIRenderContextInfo*>(source.Get());
    if (gdiSource == nullptr || gdiSource->GetOffScreen() == 0)
        return E_INVALIDARG;
    Gdiplus::GpGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return E_FAIL;
    return gdiSource->GetFrontSurface()->DrawPart(graphics, position, sourceRect) == Gdiplus::Ok ? S_OK
                                                                                                 : E_FAIL;
}

HRESULT LGDIRenderer::ScrollSurface(const RCPtr<LRenderContextInfo>& context, const PointT<long>& offset)
{
    auto* gdiContext = dynamic_cast<LGDIRenderContextInfo*>(context.GetMutable_());
    if (gdiContext == nullptr || gdiContext->GetOffScreen() == 0)
        return E_INVALIDARG;
    // Held by value: GetFrontSurface returns a reference to the context's member, which would name
    // the other surface after the swap.
    const RCPtr<LGDIRendererOffscreenSurface> oldFront = gdiContext->GetFrontSurface();
    // The old pixels are copied into the spare surface, so source and target do not overlap as
    // they would when moving within one bitmap.
    gdiContext->SwapSurfaces();
    Gdiplus::GpGraphics* graphics = gdiContext->GetGraphics();
    if (graphics == nullptr || oldFront->GetBitmap() == nullptr)
        return E_FAIL;
    // Clears to fully transparent, so the strip that the move uncovers holds nothing left from
    // earlier. With an offset of (0, -20) and a height of 100, old rows 20 to 99 land at 0 to 79,
    // and rows 80 to 99 stay transparent until they are drawn.
    Gdip::GdipGraphicsClear(graphics, 0);
    int32_t width = 0;
    int32_t height = 0;
    oldFront->GetSize(width, height);
    return oldFront->DrawPart(graphics, offset, {0, 0, width, height}) == Gdiplus::Ok ? S_OK : E_FAIL;
}

} // namespace NB
