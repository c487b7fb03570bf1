// NB::LRootWindow: creation, the top control, the window rectangle, painting, notifications and
// the end of a modal loop. Input routing is in RootWindowInput.cpp.
#include "NBFramework/ControlBase/RootWindow.h"

#include "NBFramework/Application/FrameworkApp.h"
#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/LayoutEngine.h"
#include "NBFramework/Renderer/AutoClip.h"

#include <algorithm>
#include <cmath>

namespace NB
{

namespace
{

// The window-level shortcuts of the top control's string table.
constexpr wchar_t kWindowShortcutPrefix[] = L"GHK";

// std::lround takes halves away from zero, whatever the rounding mode: 2.5 gives 3 and -2.5 gives
// -3.
long RoundToLong(double value) { return std::lround(value); }

RectT<long> Intersect(const RectT<long>& a, const RectT<long>& b)
{
    // Rectangles that do not meet give a zero width or height, never a negative one: {0,0,100,50}
    // with {120,10,30,30} has left 120 and right 100, so the width is 0. Callers test for that
    // before they use the result.
    const long left = std::max(a.x, b.x);
    const long top = std::max(a.y, b.y);
    const long right = std::min(a.x + a.width, b.x + b.width);
    const long bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0L, right - left), std::max(0L, bottom - top)};
}

RECT ToRECT(const RectT<long>& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

} // namespace

// Construction takes two steps: the window becomes its own distributor only once a counted pointer
// already owns it. From then on it holds a reference to itself, so use this function rather than
// the constructor alone.
RCPtr<LRootWindow> LRootWindow::Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
{
    RCPtr<LRootWindow> window(new LRootWindow(renderer, services));
    // The queue counts its reference to the window as internal (it is the window itself).
    window->SetDistributor(window);
    return window;
}

LRootWindow::LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    : mRenderer(renderer), mServices(services)
{
    // Guards mInvalidRegion, which Invalidate may fill from any thread while the UI thread takes
    // it in TakeInvalidRegion. It must exist before the first Invalidate and last until the
    // destructor.
    InitializeCriticalSection(&mRegionLock);
    mHotKeys = NewShortcutManager();
}

RCPtr<LGlobalHotKeyManager> LRootWindow::NewShortcutManager()
{
    // The window's commands are posted to its own queue and delivered at the next drain.
    return LGlobalHotKeyManager::Create(RCPtr<LNotificationReceiver>(GetPostingReceiver().Get()));
}

LRootWindow::~LRootWindow() { DeleteCriticalSection(&mRegionLock); }

// The order matters. The services pointer is cleared before the top control goes, so nothing the
// control does while it is destroyed reaches the OS window through this object. The empty name
// makes CreateRootControl remove the control without a successor. The shortcut manager goes after
// that, because SetRootControl still replaces it while it is set.
HRESULT LRootWindow::ReleaseInternalReferences()
{
    Shutdown();
    mServices = nullptr;
    CreateRootControl(String());
    DetachAllClients();
    mHotKeys.Reset();
    return LNotificationQueue::ReleaseInternalReferences();
}

// --- Top control -------------------------------------------------------------------------------

HRESULT LRootWindow::CreateRootControl(const String& name)
{
    // Stays null for an empty name or without an application, and SetRootControl then only removes
    // the present control. An LControlFactory is told the window at creation; otherwise the
    // application creates the control without it, and SetRootControl supplies the window
    // afterwards.
    RCPtr<LControl> control;
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (!name.IsEmpty() && app != nullptr)
    {
        if (LControlFactory* factory = dynamic_cast<LControlFactory*>(app->GetControlFactory().Get()))
            factory->CreateControlByName(control, name, this);
        else
            app->CreateControlByName(control, name);
    }
    return SetRootControl(control);
}

HRESULT LRootWindow::SetRootControl(const RCPtr<LControl>& control)
{
    // These four may point into the old control tree, so they are dropped before that tree is
    // destroyed.
    mFocusControl.Reset();
    mLastFocusControl.Reset();
    mHoverControl.Reset();
    mCaptureControl.Reset();
    if (mTopControl != nullptr)
    {
        const RCPtr<LControl> old = std::move(mTopControl);
        old->Destroy();
        // Pairs with the AddInternalRefs(1) below. The flag records whether that reference was
        // counted, so it is taken back exactly once, and not at all for a control that belonged to
        // another root window.
        if (mTopControlHoldsWindow)
        {
            mTopControlHoldsWindow = false;
            AddInternalRefs(-1);
        }
        // The table has no way to empty it: the old shortcuts go with their manager.
        if (mHotKeys != nullptr)
            mHotKeys = NewShortcutManager();
    }
    if (control == nullptr)
        return 0;
    mTopControl = control;
    if (mHotKeys != nullptr && control->GetStringTable() != nullptr)
        mHotKeys->GetKeyCodeTable().LoadFromStringTable(RCPtr<IStringTable>(control->GetStringTable().Get()),
                                                        kWindowShortcutPrefix);
    // A control that already has a root window keeps it. The internal reference is counted only
    // when that window is this one.
    if (control->GetRootWindow() == nullptr)
        control->SetRootWindow(this);
    if (control->GetRootWindow() == this)
    {
        mTopControlHoldsWindow = true;
        AddInternalRefs(1);
    }
    FillClientArea(*control);
    // Focus was reset above, so it is set here only if the steps in between gave it to a control.
    // If the OS window lacks the focus, the window is asked to take it first; otherwise, or
    // without services, the control gets it directly.
    if (mFocusControl == nullptr)
    {
        if (mServices != nullptr && !mServices->HasFocus())
            mServices->SetFocus();
        else
            control->SetFocus(true);
    }
    const PointT<long> size = GetClientSize();
    Invalidate({0, 0, size.x, size.y});
    return 0;
}

// Makes the control cover the client area: no offset on either axis, and a size of 1.0 times the
// client size plus 0. The docked flags are read from the existing layout and passed along, so the
// new placement does not lose them.
void LRootWindow::FillClientArea(LControl& control)
{
    LLayoutDescriptor::PositionSpec position;
    position.anchor = 0;
    position.kind = LLayoutDescriptor::kPositionClient;
    position.relative = 0;
    position.absolute = 0;
    LLayoutDescriptor::SizeSpec size;
    size.kind = LLayoutDescriptor::kSizeClient;
    size.relative = 1.0f;
    size.absolute = 0;
    LLayoutDescriptor::PositionSpec x = position;
    LLayoutDescriptor::PositionSpec y = position;
    if (control.GetLayout() != nullptr)
    {
        x.docked = control.GetLayout()->IsDocked(0);
        y.docked = control.GetLayout()->IsDocked(1);
    }
    control.SetPlacement(x, size, y, size);
}

// Changes size in place and returns 1 when it differs from the proposal, 0 when it was acceptable.
// Both values count as success for SUCCEEDED, so compare the number itself. The top control's
// frame is computed as if the window already had the proposed size, then its size limits are
// applied: 500 wide with a minimum of 640 becomes 640 and returns 1.
HRESULT LRootWindow::ConstrainClientSize(PointT<long>& size)
{
    const PointT<long> proposed = size;
    LFrameworkApp* app = LFrameworkApp::GetApplication();
    if (mTopControl != nullptr && mTopControl->GetLayout() != nullptr)
    {
        const RectT<long> work = app != nullptr ? app->GetWorkArea() : RectT<long>{0, 0, size.x, size.y};
        const RectT<long> screen = GetScreenRect();
        const PointT<long> cursor = GetCursorPosition();
        // The work area's size, placed at the screen origin in client coordinates.
        const TopLevelReferences references{{-static_cast<double>(screen.x), -static_cast<double>(screen.y),
                                             static_cast<double>(work.width),
                                             static_cast<double>(work.height)},
                                            {static_cast<double>(size.x), static_cast<double>(size.y)},
                                            {static_cast<double>(cursor.x), static_cast<double>(cursor.y)}};
        RectT<double> frame;
        ComputeControlFrame(mTopControl->GetLayout().Get(), nullptr, references, frame);
        frame.Normalize();
        const RectT<double> limited = ApplySizeLimits(*mTopControl, frame);
        size = {RoundToLong(limited.width), RoundToLong(limited.height)};
    }
    // Holds even without a top control or layout, so a proposed 0 by 300 becomes 1 by 300 and
    // returns 1.
    size.x = std::max(size.x, 1L);
    size.y = std::max(size.y, 1L);
    return size.x != proposed.x || size.y != proposed.y ? 1 : 0;
}

HRESULT LRootWindow::ResizeTopControl(const PointT<long>&)
{
    // The top control reads the new client size from the window (GetScreenRect) as it lays out.
    return mTopControl != nullptr ? mTopControl->PerformLayout() : 1;
}

// --- Window rectangle ----------------------------------------------------------------------------

RectT<long> LRootWindow::GetScreenRect()
{
    // Without services the last known rectangle is the answer. Otherwise position and size are
    // asked for at each call and stored, so this belongs on the UI thread.
    if (mServices == nullptr)
        return mScreenRect;
    // Starts from the cached size, which stands if the services leave the rectangle untouched.
    RectT<long> client = {0, 0, mScreenRect.width, mScreenRect.height};
    mServices->GetClientRect(client);
    PointT<long> origin{0, 0};
    mServices->ClientToScreen(origin);
    mScreenRect = {origin.x, origin.y, client.width, client.height};
    return mScreenRect;
}

PointT<long> LRootWindow::GetClientSize()
{
    const RectT<long> rect = GetScreenRect();
    return {rect.width, rect.height};
}

void LRootWindow::SetScreenRect(const RectT<long>& rect)
{
    // The comparison is with the window's present rectangle, not a stale cached one, so an
    // unchanged request neither moves the window nor repaints.
    if (mServices == nullptr || rect == GetScreenRect())
        return;
    mServices->SetClientRect(rect);
    if (mTopControl != nullptr)
    {
        const RectT<double> frame = mTopControl->GetFrame();
        // The rectangle is in the control's own coordinates, hence the zero origin even when its
        // frame lies elsewhere.
        mTopControl->Invalidate({0, 0, frame.width, frame.height}, false);
    }
}

PointT<long> LRootWindow::ClientToScreen(const PointT<long>& point) const
{
    PointT<long> screen = point;
    if (mServices != nullptr)
        mServices->ClientToScreen(screen);
    return screen;
}

// --- Painting ------------------------------------------------------------------------------------

void LRootWindow::Invalidate(const RectT<long>& rect)
{
    // Any thread: the window's client size is asked afresh rather than through the cached rectangle,
    // which only the UI thread writes.
    RectT<long> client{0, 0, mScreenRect.width, mScreenRect.height};
    // The pointer is read once into a local, so the test and the call use the same value.
    if (IWindowOSServices* services = mServices)
        services->GetClientRect(client);
    client.x = 0;
    client.y = 0;
    // Only the part inside the client area counts: {-10,-10,50,50} becomes {0,0,40,40}. A
    // rectangle wholly outside ends here and causes no paint.
    const RectT<long> cut = Intersect(rect, client);
    if (cut.width <= 0 || cut.height <= 0)
        return;
    // The region is filled before the OS is told, so the paint that follows finds the rectangle in
    // it. The lock covers only the region and is released before the call into the window.
    EnterCriticalSection(&mRegionLock);
    mInvalidRegion.AddRect(ToRECT(cut));
    LeaveCriticalSection(&mRegionLock);
    if (IWindowOSServices* services = mServices)
        services->InvalidateRect(cut);
}

void LRootWindow::InvalidateAndUpdate()
{
    const PointT<long> size = GetClientSize();
    Invalidate({0, 0, size.x, size.y});
    if (mServices != nullptr)
        mServices->UpdateNow();
}

void LRootWindow::TakeInvalidRegion(RectRegion& region)
{
    // Must come before the region is taken: Invalidate adds the full client rectangle to
    // mInvalidRegion, and the move below then includes it in this paint.
    if (mFullRepaintPending)
    {
        mFullRepaintPending = false;
        const PointT<long> size = GetClientSize();
        Invalidate({0, 0, size.x, size.y});
    }
    EnterCriticalSection(&mRegionLock);
    // The caller's region is replaced, not extended. A moved-from object has no guaranteed
    // content, so it is cleared explicitly; rectangles added after the lock is released wait for
    // the next paint.
    region = std::move(mInvalidRegion);
    mInvalidRegion.Clear();
    LeaveCriticalSection(&mRegionLock);
}

void LRootWindow::Render(const RectRegion& region)
{
    RECT bounds;
    // GetBounds fails for an empty region, so a paint with nothing invalid stops here.
    if (mTopControl == nullptr || !region.GetBounds(bounds) || mRenderer == nullptr)
        return;
    if (mRenderer->GetCurrentContext() == nullptr)
    {
        // Nothing can be drawn now; the whole window is asked again for the next paint.
        if (mServices != nullptr)
            mServices->InvalidateAll();
        return;
    }
    const PointT<long> size = GetClientSize();
    const RectT<double> client{0, 0, static_cast<double>(size.x), static_cast<double>(size.y)};
    const RectT<double> frame = mTopControl->GetFrame();
    PaintBeyondTopControl({0, 0, size.x, size.y}, frame, bounds);
    RectT<double> paint{static_cast<double>(bounds.left), static_cast<double>(bounds.top),
                        static_cast<double>(bounds.right - bounds.left),
                        static_cast<double>(bounds.bottom - bounds.top)};
    // Past this point only the dirty part inside the control's frame is drawn. If the dirty area
    // lies wholly beside the control, the bands above have already covered it.
    if (!RectT<double>::Intersect(paint, paint, frame))
        return;
    CAutoClip scope(mRenderer, client, paint, nullptr, false);
    // Drawing the tree collects floating controls here instead of painting them in place.
    // RenderFloating draws them afterwards, so they end up on top, still within this clip.
    mFloating.clear();
    mTopControl->Draw(mRenderer, region, mFloating, !mTopControl->GetClipToParent());
    RenderFloating(mFloating, region);
}

void LRootWindow::PaintBeyondTopControl(const RectT<long>& client, const RectT<double>& frame,
                                        const RECT& bounds)
{
    // With a client 800 wide and a control ending at 790.4, right is 790 and the first band is 10
    // wide. A control that reaches past the client is clamped to 800, which leaves a band of width
    // 0 that the loop skips.
    const long right = std::clamp(RoundToLong(frame.x + frame.width), 0L, client.width);
    const long bottom = std::clamp(RoundToLong(frame.y + frame.height), 0L, client.height);
    // Right of the control, the whole height; below it, the control's width.
    const RectT<long> bands[] = {{right, 0, client.width - right, client.height},
                                 {0, bottom, right, client.height - bottom}};
    const RectT<long> dirty{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    for (const RectT<long>& band : bands)
    {
        RectT<long> fill;
        if (band.width <= 0 || band.height <= 0 || !RectT<long>::Intersect(fill, band, dirty))
            continue;
        const PointT<long> centre{RoundToLong(frame.width / 2), RoundToLong(frame.height / 2)};
        Color color;
        // The fill takes the colour at the control's centre, with alpha forced to 255 so that
        // nothing of the previous picture shows through.
        color.SetARGB(mTopControl->GetColorAt(centre, mTopControl->GetShownLookIndex()) | 0xFF000000u);
        const RectT<double> area{static_cast<double>(fill.x), static_cast<double>(fill.y),
                                 static_cast<double>(fill.width), static_cast<double>(fill.height)};
        const RectT<double> whole{0, 0, static_cast<double>(client.width),
                                  static_cast<double>(client.height)};
        CAutoClip scope(mRenderer, whole, area, nullptr, false);
        mRenderer->FillRect(fill, color, false);
    }
}

void LRootWindow::RenderFloating(std::vector<RCPtr<LControl>>& floating, const RectRegion& region)
{
    // The list is reused by every paint and refilled by the drawing below: work on a copy.
    const auto byZOrder = [](const RCPtr<LControl>& a, const RCPtr<LControl>& b)
    { return a->GetLayout()->GetZOrder() < b->GetLayout()->GetZOrder(); };
    std::vector<RCPtr<LControl>> order = floating;
    std::stable_sort(order.begin(), order.end(), byZOrder);
    // Goes by index because the body inserts into order, which would invalidate iterators.
    for (size_t i = 0; i < order.size(); ++i)
    {
        // A counted copy, not a reference: the insertion below may move the elements.
        const RCPtr<LControl> control = order[i];
        LControl* parent = control->GetParent();
        PointT<double> offset;
        if (parent != nullptr)
        {
            const PointT<double> origin = parent->GetRectInRoot();
            const RectT<double> look = parent->GetLookRect();
            const PointT<double> scroll = parent->GetScrollOffset();
            // Each part is rounded on its own, so the offset is a whole number of pixels: 10.4 and
            // 2.4 without scroll give 10 + 2 = 12, where rounding the sum would give 13.
            offset = {std::round(origin.x) + std::round(look.x) - std::round(scroll.x),
                      std::round(origin.y) + std::round(look.y) - std::round(scroll.y)};
        }
        CAutoClip::Description push;
        push.mKind = CAutoClip::kTranslatePush;
        push.mOffset = offset;
        CAutoClip scope(mRenderer, push);
        // Emptied before each Draw, so afterwards it holds only what this control brought to
        // light.
        floating.clear();
        control->Draw(mRenderer, region, floating, true);
        // What floats inside a floating control (a popup menu's open submenu) comes to light only
        // as that control draws: it is drawn next, unless it is on the list already, in ascending
        // Z_Order among itself.
        std::vector<RCPtr<LControl>> nested;
        // Skipping controls already listed also ends the loop when two controls report each other.
        for (const RCPtr<LControl>& found : floating)
            if (std::find(order.begin(), order.end(), found) == order.end())
                nested.push_back(found);
        std::stable_sort(nested.begin(), nested.end(), byZOrder);
        // Nested controls come directly after their owner and before the rest: if A in [A, B]
        // reveals C, the order becomes [A, C, B], and B may cover C whatever C's Z order.
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(i + 1), nested.begin(), nested.end());
    }
}

// --- Notifications and modal end --------------------------------------------------------------------

bool LRootWindow::ProcessNotifications(bool sendIdle)
{
    // Receivers may drop the last outside reference while they run.
    const RCPtr<LRootWindow> self(this);
    const bool waiting = ProcessQueue(sendIdle);
    // The dialog ends only after the queue has run, so receivers finish while the window still
    // exists. The flag is cleared first, so a nested call during EndDialog does not end it twice.
    if (mModalEndPending)
    {
        mModalEndPending = false;
        if (mServices != nullptr)
            mServices->EndDialog(mModalResult);
    }
    return waiting;
}

// Only records the request; ProcessNotifications carries it out after its queue pass. A second
// call before then replaces the result.
HRESULT LRootWindow::EndModal(int result)
{
    if (mServices == nullptr)
        return E_FAIL;
    mModalResult = result;
    mModalEndPending = true;
    return 0;
}

void LRootWindow::CloseSecondaryWindow()
{
    // A dialog closes itself, with its cancel result and a close its listeners may cancel.
    const RCPtr<LControl> top = mTopControl;
    if (top != nullptr && top->OnWindowCloseCommand())
        return;
    if (mServices != nullptr)
        EndModal(0);
}

// --- Window ------------------------------------------------------------------------------------------

bool LRootWindow::IsActive() const { return mServices != nullptr && mServices->IsActive(); }

// Fails with E_FAIL once the services are gone; the title is not kept for later.
HRESULT LRootWindow::SetTitle(const String& title)
{
    return mServices != nullptr ? mServices->SetText(title) : E_FAIL;
}

HWND LRootWindow::GetWindowHandle() const
{
    return mServices != nullptr ? mServices->GetWindowHandle() : nullptr;
}

RCPtr<LMeasurementRenderer> LRootWindow::GetMeasurementRenderer() const
{
    return RCPtr<LMeasurementRenderer>(mRenderer.Get());
}

HCURSOR LRootWindow::SetCursor(HCURSOR cursor)
{
    if (mServices == nullptr)
        return nullptr;
    if (cursor == nullptr)
        cursor = GetNamedCursor(String());
    return mServices->SetCursor(cursor);
}

// The control argument is not used, and the position is passed on without conversion.
void LRootWindow::SetCaret(bool show, LControl*, const PointT<long>& position)
{
    if (mServices != nullptr)
        mServices->SetCaret(show, position);
}

} // namespace NB
