#pragma once
// NB::LRenderer: the one drawing interface of the framework. Every window, control, look and visual
// part draws through it; nothing above this layer calls GDI+, OpenGL or Direct3D itself.
//
// A window creates its renderer once (Create), asks it for a render context, and brackets every
// paint with RenderStart and RenderFinish on that context. Between the two, controls push and pop
// render states (directly or through CAutoClip) to move the origin and narrow the clip for each
// child, and call the drawing operations. Contexts nest: RenderStart of a second context makes it
// current until its RenderFinish.
//
// Slot order of the virtual operations, after LMeasurementRenderer's GetFontMetrics and
// MeasureText (the implementations and their callers rely on it):
//   GetRendererType, InitRenderContextInfo, SetViewport, SetStencil, RenderStart, RenderFinish,
//   DrawText, DrawRect, FillRect, FillAndFrameRect, DrawColorRectList, DrawLine, DrawLineSegments,
//   DrawPolyline, DrawPolygon, FillPolygon, DrawBitmap, DrawSurfacePart, ScrollSurface,
//   PushTranslate, PushClip, PushState, PopState, SetClipRect, Translate.
// SetViewport, SetStencil, RenderStart, RenderFinish and PushTranslate .. Translate have the base
// behaviour below, which implementations extend; the push and pop operations call SetClipRect,
// Translate and SetStencil virtually so that an implementation keeps its device (world transform,
// clip region) in step with the state.
//
// The state operations act on the current context. Without one (the Direct3D 9 stub never has
// one) they do nothing, so a paint through the stub passes; GetCurrentRenderState throws there.
//
// windows.h makes DrawText a macro for DrawTextW; every file that sees this header sees windows.h
// first (through Exception.h), so the operation has one name throughout.
//
// Threads: UI thread only.

#include "NBFramework/Renderer/MeasurementRenderer.h"
#include "NBFramework/Renderer/RenderContextInfo.h"
#include "NBFramework/Renderer/RenderState.h"
#include "NBFramework/Renderer/Stencil.h"
#include "NBFramework/Utilities/Graphics/Color.h"
#include "NBFramework/Utilities/Graphics/PointT.h"
#include "NBFramework/Utilities/Graphics/RectT.h"
#include "NBFramework/Utilities/Storage/RCPtrArray.h"

namespace NB
{

class LBitmap;
template <class T>
class PolylineT;
template <class T>
class ColorRectListT;

// How DrawBitmap fits a bitmap to its target rectangle (the skin's "ResizeType").
enum class ResizeType
{
    Stretch = 0,
    Tile = 1,
    Center = 2,
};

class LRenderer : public LMeasurementRenderer
{
public:
    // GetRendererType values, which are also the types Create takes.
    enum Type
    {
        kOpenGL = 0,
        kGdiPlus = 1,
        kDirect3D9 = 2,
        kTypeCount = 3,
    };

    // Makes a renderer for a window of a type: the window's client rectangle and handle.
    using Creator = RCPtr<LRenderer> (*)(const RectT<long>& clientRect, HWND window);

    // A new renderer of the type. Types 0 and 1 are made by the creators that the OpenGL and GDI+
    // renderers register; type 2 is the Direct3D 9 stub. Any other type throws the domain error;
    // a known type whose creator is not registered throws the runtime error.
    static RCPtr<LRenderer> Create(int type, const RectT<long>& clientRect, HWND window);
    // Puts creator in the factory's slot for type (null empties it) and returns the previous one.
    // A type outside 0..2 throws the domain error.
    static Creator SetCreator(int type, Creator creator);

    // 0 OpenGL, 1 GDI+, 2 Direct3D 9.
    virtual int GetRendererType() const = 0;
    // A new context of this renderer's kind for a window (null for none) or an off-screen surface.
    virtual HRESULT InitRenderContextInfo(const RectT<long>& viewport, HWND window, int32_t offScreen,
                                          RCPtr<LRenderContextInfo>& context) = 0;
    // Stores the current context's viewport; 0.
    virtual HRESULT SetViewport(const RectT<long>& viewport);
    // The current state takes the stencil when it is another object; 0.
    virtual HRESULT SetStencil(const ConstRCPtr<LStencil>& stencil);
    // Makes context current. Throws the runtime error "Render context is NULL" for null and
    // "Render context reentered." when it is already on the stack; the stack is then unchanged.
    virtual HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context);
    // Ends the current context, which must be context; otherwise throws the runtime error
    // "RenderFinish context does not match RenderStart context" and changes nothing.
    virtual HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context);

    // Drawing, in the current state's local coordinates, clipped to its clip rectangle.
    virtual void DrawText(const String& text, const ConstRCPtr<LFont>& font, const PointT<long>& position,
                          const Color& color) = 0;
    virtual void DrawRect(const RectT<long>& rect, const Color& color, float lineWidth) = 0;
    virtual void FillRect(const RectT<long>& rect, const Color& color, bool blend) = 0;
    virtual void FillAndFrameRect(const RectT<long>& rect, const Color& fill, const Color& frame,
                                  float lineWidth) = 0;
    virtual void DrawColorRectList(const ColorRectListT<float>& list, const PointT<double>& offset,
                                   bool useCache) = 0;
    virtual void DrawLine(const PointT<float>& from, const PointT<float>& to, const Color& color,
                          float lineWidth) = 0;
    virtual void DrawLineSegments(const PolylineT<float>& polyline, const Color& color,
                                  const PointT<float>& offset, const PointT<float>& scale,
                                  bool keepCached) = 0;
    virtual void DrawPolyline(const PolylineT<float>& polyline, const Color& color,
                              const PointT<float>& offset, const PointT<float>& scale, bool keepCached) = 0;
    virtual void DrawPolygon(const PolylineT<float>& polyline, const Color& color,
                             const PointT<float>& offset, const PointT<float>& scale, bool keepCached) = 0;
    virtual void FillPolygon(const PolylineT<float>& polyline, const Color& color,
                             const PointT<float>& offset, const PointT<float>& scale, bool keepCached) = 0;
    virtual void DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<long>& target,
                            ResizeType resize) = 0;
    // Copies part of another context's surface to position.
    virtual HRESULT DrawSurfacePart(const RCPtr<LRenderContextInfo>& source, const PointT<long>& position,
                                    const RectT<long>& sourceRect) = 0;
    // Moves a context's surface content by offset.
    virtual HRESULT ScrollSurface(const RCPtr<LRenderContextInfo>& context, const PointT<long>& offset) = 0;

    // Saves the state and moves the origin by offset rounded to whole pixels; the clip keeps
    // covering the same pixels. Works at any depth, including on a context with no saved state.
    virtual void PushTranslate(const PointT<double>& offset);
    // Saves the state, clips to clip and moves the origin to the frame's corner. relative: frame
    // and clip are local, and the clip is also limited to the frame and the current clip;
    // otherwise frame is in context coordinates and clip is used as it is. A given stencil is set
    // (a fresh one of its size when a stencil is already set in this state).
    virtual void PushClip(const RectT<double>& frame, const RectT<double>& clip,
                          const ConstRCPtr<LStencil>& stencil, bool relative);
    // Saves a copy of the current state.
    virtual void PushState();
    // Restores the innermost saved state exactly; nothing when none is saved.
    virtual void PopState();
    virtual void SetClipRect(const RectT<double>& clip);
    // Adds offset to the origin.
    virtual void Translate(const PointT<double>& offset);

    // The current context's current state. Throws the runtime error "No current render context"
    // outside RenderStart .. RenderFinish.
    RenderState& GetCurrentRenderState();
    // The innermost context between RenderStart and RenderFinish, else null.
    LRenderContextInfo* GetCurrentContext() const;

private:
    // Innermost (current) context last; the array holds a reference to each.
    RCPtrArray<LRenderContextInfo> mContextStack;
};

} // namespace NB
