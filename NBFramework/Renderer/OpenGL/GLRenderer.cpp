/*
 * Draws text, lines, rectangles, polygons, bitmaps and off-screen surfaces with fixed-function
 * OpenGL, through one WGL context that is made current on a surface's device context for a pass.
 * InitRenderContextInfo must have given a surface its pixel format before RenderStart begins a
 * pass on it. RenderFinish presents the result, brings back the enclosing pass's viewport and from
 * time to time purges the caches. Polylines and rectangle lists are replayed from cached display
 * lists, and bitmaps are drawn from cached textures. Colour, line width, texturing and blending
 * are state of the shared context, so a setting made by one method is still there for the next.
 */
#include "NBFramework/Renderer/OpenGL/GLRenderer.h"

#include "NBFramework/ObjectBase/Exception.h"
#include "NBFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "NBFramework/Renderer/FontRenderer/GLGlyphRenderer.h"
#include "NBFramework/Renderer/OpenGL/GLAtlasTexture.h"
#include "NBFramework/Renderer/OpenGL/GLPolygon.h"

#include <cmath>
#include <limits>

namespace NB
{

namespace
{

// Pixels whose alpha is at most this are not drawn (the glyph atlas's empty parts).
constexpr float kAlphaTestReference = 1.0f / 255.0f;
// Beyond any surface GL can have; scissor sizes are limited to it.
constexpr double kMaxScissorSize = 1 << 24;

// The count wraps to 0 after about 49.7 days, so times are compared by unsigned difference: from
// 0xFFFFFF00 to 0x100 is 512 ms.
uint32_t TickClock() { return GetTickCount(); }

// Half away from zero, saturating at the int limits.
int32_t RoundToInt(double value)
{
    // The negative side is mirrored before the floor, so 2.5 gives 3 and -2.5 gives -3;
    // floor(value + 0.5) alone would give -2.
    const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    // Compared as doubles because casting a double outside the int range is undefined.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// The mark is the cache's use clock as it stood at the previous purge. It is moved on after Purge
// has used it; moved earlier, it would make the present moment the limit instead of the last
// purge.
template <class Cache>
void PurgeUnusedSinceLastPurge(Cache& cache)
{
    cache.Purge(cache.GetPurgeMark());
    cache.SetPurgeMark(cache.GetUseClock());
}

void SetColor(const Color& color) { glColor4f(color.r, color.g, color.b, color.a); }

// Widened to double first, so that corner sums such as x + width cannot overflow a long.
RectT<double> NormalizedRect(const RectT<long>& rect)
{
    RectT<double> normalized{static_cast<double>(rect.x), static_cast<double>(rect.y),
                             static_cast<double>(rect.width), static_cast<double>(rect.height)};
    normalized.Normalize();
    return normalized;
}

} // namespace

// A null reporter is replaced by an owned message box one. mReporter reads mOwnReporter in the
// initializer list, so mOwnReporter has to be declared first in the class. The pixel format keeps
// a reference to the reporter, so a reporter passed in must outlive the renderer.
LGLRenderer::LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, HWND window, IGLSetupReporter* reporter)
    : mFontRenderer(fontRenderer), mOwnReporter(reporter == nullptr ? new LGLMessageBoxReporter : nullptr),
      mReporter(reporter != nullptr ? reporter : mOwnReporter.get()), mWindow(window), mClock(&TickClock)
{
    mPixelFormat.reset(new LGLPixelFormat(window, *mReporter));
    // Counting from now keeps the first passes from purging before a whole interval has gone by.
    mLastPurge = mClock();
}

LGLRenderer::~LGLRenderer()
{
    // The context goes first, and with it every name the caches hold: deleting names afterwards
    // could otherwise hit another window's context that is current by then.
    mPixelFormat.reset();
}

void LGLRenderer::Register() { SetCreator(kOpenGL, &CreateWithFreetype); }

RCPtr<LRenderer> LGLRenderer::CreateWithFreetype(const RectT<long>&, HWND window)
{
    // One glyph renderer both draws and measures, so a measured text's glyphs are already cached
    // when it is drawn.
    RCPtr<LGlyphProcessor> glyphs(new LGLGlyphRenderer(&LGLAtlasTexture::Create));
    RCPtr<LFontRenderer> fontRenderer(new LFreetypeFontRenderer(glyphs, glyphs));
    return RCPtr<LRenderer>(new LGLRenderer(fontRenderer, window));
}

HRESULT LGLRenderer::GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                    int32_t& descent)
{
    // The font renderer is optional: without one this fails, MeasureText returns a default
    // rectangle and DrawText draws nothing.
    if (!mFontRenderer)
        return E_FAIL;
    return mFontRenderer->GetFontMetrics(font, height, ascent, descent);
}

RectT<float> LGLRenderer::MeasureText(const String& text, const ConstRCPtr<LFont>& font)
{
    if (!mFontRenderer)
        return {};
    return mFontRenderer->MeasureText(text, font);
}

int LGLRenderer::GetRendererType() const { return kOpenGL; }

HRESULT LGLRenderer::InitRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                           RCPtr<LRenderContextInfo>& context)
{
    RCPtr<LGLRenderContextInfo> made(new LGLRenderContextInfo(viewport, window, offScreen));
    // Handed out before the pixel format is applied, so if ApplyTo throws the caller already holds
    // the surface.
    context = made;
    // The format is set through one device context and the WGL context is made current on the
    // other. Both belong to the same window, and WGL needs the window's format set before it
    // accepts the context.
    mPixelFormat->ApplyTo(made->GetWindowDC());
    wglMakeCurrent(made->GetDrawDC(), mPixelFormat->GetContext());
    GLint dims[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    made->SetMaxSurfaceSize(dims[0], dims[1]);
    InitGLState();
    // The state set above lives in the WGL context, so it outlasts this release and serves the
    // other surfaces too. As no context is current afterwards, this must not be called in the
    // middle of a pass.
    wglMakeCurrent(nullptr, nullptr);
    return S_OK;
}

// Sets the defaults that the drawing methods count on. The context has to be current, and a method
// that changes a default others rely on has to put it back, as ScrollSurface does with the blend
// function.
void LGLRenderer::InitGLState()
{
    glClearColor(0, 0, 0, 0);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // Pixel rows are taken as tightly packed; GL's default alignment of 4 would skew an image
    // whose row length in bytes is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_ALPHA_TEST);
    // With alpha in steps of 1/255, 0 and 1/255 are dropped and 2/255 is drawn. The test applies
    // to plain fills as well as to textures.
    glAlphaFunc(GL_GREATER, kAlphaTestReference);
    // Texels are multiplied by the current colour, which is why bitmap drawing sets white first.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Stays enabled for good: the clip and the clearing path of FillRect both work through
    // glScissor, which has no effect while the test is off.
    glEnable(GL_SCISSOR_TEST);
}

HRESULT LGLRenderer::SetViewport(const RectT<long>& viewport)
{
    LRenderer::SetViewport(viewport);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // GL silently cuts a viewport larger than its limit, so the size is read back and the
    // projection built from the real one, to keep one unit equal to one pixel.
    GLint actual[4] = {};
    glGetIntegerv(GL_VIEWPORT, actual);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Giving the height as bottom and 0 as top makes y grow downwards: on an 800 x 600 surface (0,
    // 0) is the top left corner and (800, 600) the bottom right.
    glOrtho(0, actual[2], actual[3], 0, -1, 1);
    // The push, translate and pop calls of the drawing methods expect the modelview matrix to be
    // selected.
    glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

LGLRenderContextInfo* LGLRenderer::CurrentGLContext() const
{
    return dynamic_cast<LGLRenderContextInfo*>(GetCurrentContext());
}

// Gives null for a window surface as well as for a null or foreign context, so callers reject them
// all with one test.
LGLRenderContextInfo* LGLRenderer::OffScreenGLContext(const RCPtr<LRenderContextInfo>& context)
{
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    return gl != nullptr && gl->GetOffScreen() != 0 ? gl : nullptr;
}

// The context must not be null. A matching RenderFinish has to follow, since it pops the matrix
// pushed here.
HRESULT LGLRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    LRenderer::RenderStart(context);
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    wglMakeCurrent(gl != nullptr ? gl->GetDrawDC() : nullptr, mPixelFormat->GetContext());
    SetViewport(context->GetViewport());
    glPushMatrix();
    return S_OK;
}

HRESULT LGLRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    DrainGLErrors();
    glPopMatrix();
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    const bool offScreen = gl == nullptr || gl->GetOffScreen() != 0;
    // An off-screen surface or a single-buffered format has nothing to swap, so a flush is enough.
    // A swap that keeps the back buffer can present directly. Otherwise the pixels are copied,
    // because a swap could leave the back buffer undefined and spoil the next partial repaint.
    if (offScreen || !mPixelFormat->IsDoubleBuffered())
        glFlush();
    else if (mPixelFormat->IsSwapCopy())
        wglSwapLayerBuffers(gl->GetDrawDC(), WGL_SWAP_MAIN_PLANE);
    else
    {
        glFlush();
        CopyBackToFront();
    }

    // Ends the base class's pass first, so that GetCurrentContext below gives the enclosing pass,
    // or null if this was the outermost.
    LRenderer::RenderFinish(context);
    // Purged names are deleted only while their context is current, so the outermost pass purges
    // before it lets the context go.
    const uint32_t now = mClock();
    if (GetCurrentContext() == nullptr && now - mLastPurge > kPurgeIntervalMs)
    {
        mLastPurge = now;
        PurgeCaches();
    }
    // After an off-screen pass the context stays current, which an enclosing pass needs in order
    // to go on drawing.
    if (!offScreen)
    {
        DrainGLErrors();
        wglMakeCurrent(nullptr, nullptr);
    }
    // GL still has the inner pass's viewport and projection, so those of the enclosing pass are
    // set again.
    if (LRenderContextInfo* enclosing = GetCurrentContext())
        SetViewport(enclosing->GetViewport());
    return S_OK;
}

// Presents by copying pixels from the back buffer to the front one. The context must still be
// current. The buffers, the logic operation, the raster position and both matrices are saved and
// put back around the copy.
void LGLRenderer::CopyBackToFront()
{
    GLint readBuffer = 0;
    GLint drawBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_FRONT);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // With this projection and an identity modelview matrix one unit is one pixel, and the raster
    // position (0, 0) falls on the viewport's lower left corner, where the copy has to start.
    gluOrtho2D(0, viewport[2], 0, viewport[3]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLfloat rasterPosition[4] = {};
    GLint logicOp = GL_COPY;
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rasterPosition);
    glGetIntegerv(GL_LOGIC_OP_MODE, &logicOp);
    glRasterPos4f(0, 0, 0, 1);
    glLogicOp(GL_COPY);
    glCopyPixels(0, 0, viewport[2], viewport[3], GL_COLOR);
    // The copy must reach the window before the context is released.
    glFlush();
    DrainGLErrors();
    glLogicOp(logicOp);
    // The saved position is in window coordinates, so it is set while the pixel projection is
    // still loaded; after the pops it would be transformed by the drawing matrices.
    glRasterPos4fv(rasterPosition);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glReadBuffer(readBuffer);
    glDrawBuffer(drawBuffer);
}

// Takes a rectangle in surface coordinates, with y growing downwards, and sets it as the GL
// scissor box, whose y is counted from the bottom.
void LGLRenderer::SetScissorRect(const RectT<double>& rect)
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return;
    const RectT<long>& viewport = context->GetViewport();
    // Cut at the surface's near edges and limit the far ones before going to whole pixels: the
    // unclipped state's rectangle (-5e15 wide 1e16) would otherwise overflow an int and let nothing
    // through.
    double x = rect.x;
    // On a surface 600 high, y 100 and height 50 give a bottom edge of 450.
    double y = viewport.height - (rect.y + rect.height);
    double width = rect.width;
    double height = rect.height;
    // The size shrinks by the part cut off, so the far edge stays put: x -20 and width 100 become
    // 0 and 80.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    const int32_t left = RoundToInt(x);
    const int32_t bottom = RoundToInt(y);
    // The unclipped rectangle arrives here as x 0 and width 5e15 and leaves with a width of
    // 16777216.
    const int32_t w = RoundToInt(width < kMaxScissorSize ? width : kMaxScissorSize);
    const int32_t h = RoundToInt(height < kMaxScissorSize ? height : kMaxScissorSize);
    // Sizes that round to 0 and negative ones end here. glScissor would reject a negative size
    // with an error and keep the previous box.
    if (w < 1 || h < 1)
    {
        // A box outside the viewport: nothing is drawn.
        glScissor(viewport.width, 0, 1, 1);
        return;
    }
    glScissor(left, bottom, w, h);
}

void LGLRenderer::SetClipRect(const RectT<double>& clip)
{
    LRenderer::SetClipRect(clip);
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return;
    // The clip is relative to the current origin, while the scissor box is relative to the
    // surface. FillRect does the same sum when it puts the clip back.
    const PointT<double>& origin = context->GetCurrentState().mOrigin;
    SetScissorRect({clip.x + origin.x, clip.y + origin.y, clip.width, clip.height});
}

// Scissor boxes ignore the modelview matrix, so an offset has to reach both the base class's state
// and GL. Outside a pass the GL part is skipped.
void LGLRenderer::Translate(const PointT<double>& offset)
{
    LRenderer::Translate(offset);
    if (GetCurrentContext() == nullptr || (offset.x == 0 && offset.y == 0))
        return;
    glTranslatef(static_cast<float>(offset.x), static_cast<float>(offset.y), 0);
}

void LGLRenderer::DrawText(const String& text, const ConstRCPtr<LFont>& font, const PointT<long>& position,
                           const Color& color)
{
    if (!mFontRenderer || text.GetLength() == 0 || text.GetData()[0] == 0)
        return;
    SetColor(color);
    const PointT<double> offset{static_cast<double>(position.x), static_cast<double>(position.y)};
    // Taken back below by the opposite offset, which goes through the base class as well; popping
    // the matrix would restore GL alone.
    Translate(offset);
    mFontRenderer->RenderText(text, font, mFontRenderer->GetMeasuringProcessor(), 0, 0.0f,
                              LGlyphProcessor::kDrawMode);
    Translate({-offset.x, -offset.y});
}

void LGLRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color,
                           float lineWidth)
{
    // GL refuses a line width change between glBegin and glEnd, so it has to come first.
    glLineWidth(lineWidth);
    SetColor(color);
    glBegin(GL_LINES);
    glVertex2f(from.x, from.y);
    glVertex2f(to.x, to.y);
    glEnd();
}

void LGLRenderer::DrawRect(const RectT<long>& rect, const Color& color, float lineWidth)
{
    glLineWidth(lineWidth);
    SetColor(color);
    const RectT<double> r = NormalizedRect(rect);
    glBegin(GL_LINE_STRIP);
    glVertex2d(r.x, r.y);
    glVertex2d(r.x + r.width, r.y);
    glVertex2d(r.x + r.width, r.y + r.height);
    glVertex2d(r.x, r.y + r.height);
    // The first corner again, as a line strip does not close itself.
    glVertex2d(r.x, r.y);
    glEnd();
}

// With blend the rectangle is a quad that follows the modelview matrix. Without it color is not
// used: the area is cleared to the transparent black set in InitGLState, which replaces alpha too,
// as blending would not.
void LGLRenderer::FillRect(const RectT<long>& rect, const Color& color, bool blend)
{
    const RectT<double> r = NormalizedRect(rect);
    if (blend)
    {
        SetColor(color);
        // Left off afterwards, so DrawSurfacePart and ScrollSurface turn texturing on again for
        // themselves.
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glVertex2d(r.x, r.y);
        glVertex2d(r.x + r.width, r.y);
        glVertex2d(r.x + r.width, r.y + r.height);
        glVertex2d(r.x, r.y + r.height);
        glEnd();
        return;
    }
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return;
    const RenderState& state = context->GetCurrentState();
    // glClear ignores the matrix and is bounded by the scissor box, so the origin is added by
    // hand.
    SetScissorRect({rect.x + state.mOrigin.x, rect.y + state.mOrigin.y, static_cast<double>(rect.width),
                    static_cast<double>(rect.height)});
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const RectT<double>& clip = state.mClipRect;
    // Puts the clip's box back; the cleared rectangle would otherwise confine the drawing that
    // follows.
    SetScissorRect({clip.x + state.mOrigin.x, clip.y + state.mOrigin.y, clip.width, clip.height});
}

void LGLRenderer::FillAndFrameRect(const RectT<long>& rect, const Color& fill, const Color& frame,
                                   float lineWidth)
{
    // The fill goes first so that the frame lies over its edges. A part with zero alpha is
    // skipped.
    if (fill.a > 0)
        FillRect(rect, fill, true);
    if (frame.a > 0)
        DrawRect(rect, frame, lineWidth);
}

// There are three outcomes. A compiled list is replayed and called is true. A new list is opened
// and returned, and the caller must emit the geometry, then end and call it. If compiling cannot
// begin, the result is null with called false, and the caller's geometry is drawn directly.
template <class Cache, class Source>
RCPtr<LGLDisplayList> LGLRenderer::CallOrBeginCachedList(Cache& cache, const Source& source, bool changed,
                                                         bool& called)
{
    called = false;
    // A reference into the cache, so the list assigned to it below is kept for the next draw.
    RCPtr<LGLDisplayList>& slot = cache.Lookup(source, changed);
    if (slot && slot->HasNames())
    {
        slot->Call(0, 1);
        called = true;
        return RCPtr<LGLDisplayList>();
    }
    slot = LGLDisplayList::Create(1);
    if (slot->BeginCompile(0) != S_OK)
        return RCPtr<LGLDisplayList>();
    return slot;
}

// One cache for each kind, since the same polyline compiles to a different list as segments,
// strip, outline or fill.
LGLRenderer::PolylineCache& LGLRenderer::CacheOf(PolylineKind kind)
{
    switch (kind)
    {
    case PolylineKind::Segments:
        return mSegmentsCache;
    case PolylineKind::Strip:
        return mStripCache;
    case PolylineKind::Outline:
        return mOutlineCache;
    case PolylineKind::Fill:
        break;
    }
    return mFillCache;
}

void LGLRenderer::DrawPolylineAs(PolylineKind kind, const PolylineT<float>& polyline, const Color& color,
                                 const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0);
    glScalef(scale.x, scale.y, 1);
    if (kind != PolylineKind::Outline)
        glDisable(GL_TEXTURE_2D);
    // Colour, offset and scale are set outside the list, so one compiled list serves draws in
    // other colours and places.
    SetColor(color);
    if (kind == PolylineKind::Outline)
        glLineWidth(polyline.GetLineWidth());

    PolylineCache& own = CacheOf(kind);
    // The two polygon kinds share the polyline's one changed flag: whichever reads it first drops
    // the other's list as well, so neither replays stale points.
    PolylineCache* other = kind == PolylineKind::Outline ? &mFillCache
                           : kind == PolylineKind::Fill  ? &mOutlineCache
                                                         : nullptr;
    RCPtr<LGLDisplayList> compiling;
    if (keepCached)
    {
        // The flag is cleared as soon as it is read, since the list compiled below will hold the
        // present points.
        const bool changed = polyline.IsChanged();
        polyline.SetChanged(false);
        if (changed && other != nullptr)
            other->Discard(polyline.GetHandle());
        bool called = false;
        compiling = CallOrBeginCachedList(own, polyline, changed, called);
        if (called)
        {
            // The early way out has to balance the push at the top as well.
            glPopMatrix();
            return;
        }
    }
    else
    {
        // An uncached draw drops the lists kept so far. It leaves the changed flag alone, because
        // it compiles nothing.
        own.Discard(polyline.GetHandle());
        if (other != nullptr)
            other->Discard(polyline.GetHandle());
    }
    // With a list open the geometry is recorded in it; with none it is drawn at once.
    EmitPolyline(kind, polyline);
    if (compiling)
    {
        compiling->EndCompile();
        compiling->Call(0, 1);
    }
    glPopMatrix();
}

void LGLRenderer::EmitPolyline(PolylineKind kind, const PolylineT<float>& polyline)
{
    const int count = polyline.GetCount();
    switch (kind)
    {
    case PolylineKind::Segments:
    case PolylineKind::Strip:
        // For these two kinds the width is stored in the list with the points, whereas
        // DrawPolylineAs sets an outline's width outside it.
        glLineWidth(polyline.GetLineWidth());
        glEnableClientState(GL_VERTEX_ARRAY);
        // GL reads the array during glDrawArrays, also when compiling, so a finished list no
        // longer depends on the polyline's memory.
        glVertexPointer(2, GL_FLOAT, sizeof(PointT<float>), polyline.GetPoints());
        glDrawArrays(kind == PolylineKind::Segments ? GL_LINES : GL_LINE_STRIP, 0, count);
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    case PolylineKind::Outline:
        // No closing edge is added: four points give three lines, so a closed outline has to
        // repeat its first point at the end.
        glBegin(GL_LINE_STRIP);
        for (int index = 0; index < count; ++index)
            glVertex2f(polyline.GetPoint(index).x, polyline.GetPoint(index).y);
        glEnd();
        return;
    case PolylineKind::Fill:
        CGLPolygon().Tessellate(polyline.GetPoints(), count);
        return;
    }
}

// Points are taken in pairs: six of them make three separate lines, where DrawPolyline makes five
// joined ones.
void LGLRenderer::DrawLineSegments(const PolylineT<float>& polyline, const Color& color,
                                   const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    DrawPolylineAs(PolylineKind::Segments, polyline, color, offset, scale, keepCached);
}

void LGLRenderer::DrawPolyline(const PolylineT<float>& polyline, const Color& color,
                               const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    DrawPolylineAs(PolylineKind::Strip, polyline, color, offset, scale, keepCached);
}

void LGLRenderer::DrawPolygon(const PolylineT<float>& polyline, const Color& color,
                              const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    DrawPolylineAs(PolylineKind::Outline, polyline, color, offset, scale, keepCached);
}

void LGLRenderer::FillPolygon(const PolylineT<float>& polyline, const Color& color,
                              const PointT<float>& offset, const PointT<float>& scale, bool keepCached)
{
    DrawPolylineAs(PolylineKind::Fill, polyline, color, offset, scale, keepCached);
}

void LGLRenderer::DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                                    bool useCache)
{
    glPushMatrix();
    glTranslatef(static_cast<float>(offset.x), static_cast<float>(offset.y), 0);
    RCPtr<LGLDisplayList> compiling;
    if (useCache)
    {
        // A list changed in place since it was compiled is compiled again.
        const bool changed = list.IsChanged();
        list.SetChanged(false);
        bool called = false;
        compiling = CallOrBeginCachedList(mRectListCache, list, changed, called);
        if (called)
        {
            glPopMatrix();
            return;
        }
    }
    else
        mRectListCache.Discard(list.GetHandle());
    // Scale and colours are stored in the list, unlike a polyline's, so new values show once the
    // list is compiled again.
    const float scaleX = list.GetScaleX();
    const float scaleY = list.GetScaleY();
    // Runs from last to first, so where rectangles overlap the one with index 0 ends on top.
    for (int index = list.GetCount() - 1; index >= 0; --index)
    {
        const RectT<float>& rect = list.GetRect(index);
        Color color;
        color.SetARGB(list.GetColor(index));
        // Position and size are rounded separately: at a scale of 1.5, x 1 and width 3 become 2
        // and 5. The blending path is used because the clearing one would record scissor boxes
        // that ignore the offset.
        FillRect({RoundToInt(rect.x * scaleX), RoundToInt(rect.y * scaleY), RoundToInt(rect.width * scaleX),
                  RoundToInt(rect.height * scaleY)},
                 color, true);
    }
    if (compiling)
    {
        compiling->EndCompile();
        compiling->Call(0, 1);
    }
    glPopMatrix();
}

std::vector<LGLRenderer::BitmapQuad> LGLRenderer::LayOutBitmap(const RectT<long>& source,
                                                               const RectT<long>& target, ResizeType resize)
{
    const RectT<float> whole{static_cast<float>(source.x), static_cast<float>(source.y),
                             static_cast<float>(source.width), static_cast<float>(source.height)};
    // For equal, non-empty sizes the three modes come to the same single quad.
    if (source.width == target.width && source.height == target.height)
        resize = ResizeType::Stretch;
    switch (resize)
    {
    case ResizeType::Stretch:
        return {{whole,
                 {static_cast<float>(target.x), static_cast<float>(target.y),
                  static_cast<float>(target.width), static_cast<float>(target.height)}}};
    case ResizeType::Center:
    {
        // A source larger than the target overhangs on both sides: 100 pixels in 60 start 20 to
        // the left of it.
        const long x = target.x + (target.width - source.width) / 2;
        const long y = target.y + (target.height - source.height) / 2;
        return {{whole, {static_cast<float>(x), static_cast<float>(y), whole.width, whole.height}}};
    }
    case ResizeType::Tile:
    {
        // A source of no size would step nowhere and tile for ever.
        std::vector<BitmapQuad> tiles;
        if (target.width <= 0 || source.width <= 0 || source.height <= 0)
            return tiles;
        // Tiles are not cut at the far edges: a source 30 wide over a target from 0 to 100 starts
        // at 0, 30, 60 and 90, and the last reaches 120.
        for (long x = target.x; x < target.x + target.width; x += source.width)
        {
            for (long y = target.y; y < target.y + target.height; y += source.height)
                tiles.push_back(
                    {whole, {static_cast<float>(x), static_cast<float>(y), whole.width, whole.height}});
        }
        return tiles;
    }
    }
    // The cases above all return, so this is reached by a value that is none of the three.
    NB_THROW_LOGIC("Invalid ResizeType passed to DrawBitmap!");
}

void LGLRenderer::DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<long>& target, ResizeType resize)
{
    if (!bitmap)
        NB_THROW_IF_FAILED(E_INVALIDARG);
    const RectT<int32_t>& rect = bitmap->GetRect();
    // Laid out first, so an invalid ResizeType throws before a texture is loaded or cached.
    const std::vector<BitmapQuad> quads =
        LayOutBitmap({rect.x, rect.y, rect.width, rect.height}, target, resize);
    RCPtr<LGLTexture>& texture = mTextureCache.Lookup(bitmap);
    if (!texture || !texture->IsLive())
    {
        RCPtr<LGLTexture> loaded(new LGLTexture);
        loaded->LoadBitmap(bitmap);
        // Stored after the load, so if LoadBitmap throws the cache slot stays as it was.
        texture = loaded;
    }
    // A load may leave the texture not live. Nothing is drawn then, and the next draw of the
    // bitmap loads again.
    if (!texture->IsLive())
        return;
    glColor4f(1, 1, 1, 1);
    for (const BitmapQuad& quad : quads)
        texture->Draw(quad.mSource, quad.mTarget);
}

HRESULT LGLRenderer::DrawSurfacePart(const RCPtr<LRenderContextInfo>& source, const PointT<long>& position,
                                     const RectT<long>& sourceRect)
{
    LGLRenderContextInfo* gl = OffScreenGLContext(source);
    if (gl == nullptr)
        return E_INVALIDARG;
    const RectT<long>& viewport = gl->GetViewport();
    const float width = static_cast<float>(viewport.width);
    const float height = static_cast<float>(viewport.height);
    // Texture t runs upwards and surface rows run downwards, so t is measured from the bottom: on
    // a surface 200 high, y 50 and height 100 give t0 0.75 and t1 0.25. The viewport must not be
    // empty, as its size is the divisor.
    const float s0 = sourceRect.x / width;
    const float s1 = (sourceRect.x + sourceRect.width) / width;
    const float t0 = (height - sourceRect.y) / height;
    const float t1 = (height - sourceRect.y - sourceRect.height) / height;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    DrawTexturedQuad(s0, t0, s1, t1,
                     {static_cast<float>(position.x), static_cast<float>(position.y),
                      static_cast<float>(sourceRect.width), static_cast<float>(sourceRect.height)});
    return S_OK;
}

HRESULT LGLRenderer::ScrollSurface(const RCPtr<LRenderContextInfo>& context, const PointT<long>& offset)
{
    LGLRenderContextInfo* gl = OffScreenGLContext(context);
    if (gl == nullptr)
        return E_INVALIDARG;
    // Runs a pass of its own, so the caller need not have one open.
    RenderStart(context);
    const RectT<long>& viewport = gl->GetViewport();
    const RectT<double> frame{static_cast<double>(viewport.x), static_cast<double>(viewport.y),
                              static_cast<double>(viewport.width), static_cast<double>(viewport.height)};
    PushClip(frame, frame, ConstRCPtr<LStencil>(), false);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    // Source pixels replace the target's, alpha included; the usual blending would mix the quad
    // with what lies under it.
    glBlendFunc(GL_ONE, GL_ZERO);
    const float width = static_cast<float>(viewport.width);
    const float s0 = viewport.x / width;
    const float s1 = (viewport.x + width) / width;
    DrawTexturedQuad(s0, 1, s1, 0,
                     {static_cast<float>(offset.x), static_cast<float>(offset.y), width,
                      static_cast<float>(viewport.height)});
    // Other draws use this blend function without setting it, so it has to be back before the pass
    // ends.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PopState();
    RenderFinish(context);
    return S_OK;
}

// A cache missing from this list would hold on to unused entries until they are discarded or the
// renderer is destroyed.
void LGLRenderer::PurgeCaches()
{
    PurgeUnusedSinceLastPurge(mTextureCache);
    PurgeUnusedSinceLastPurge(mFillCache);
    PurgeUnusedSinceLastPurge(mOutlineCache);
    PurgeUnusedSinceLastPurge(mSegmentsCache);
    PurgeUnusedSinceLastPurge(mStripCache);
    PurgeUnusedSinceLastPurge(mRectListCache);
}

} // namespace NB
