#pragma once
// The payloads of the UI notifications: condition changes, mouse events, value changes and menu
// activations. They are made for every mouse move and value change, so each class allocates from a
// process-wide NB::ReuseAllocator of its own. A derived class of another size (an item's conditions
// payload, for example) goes through the same allocation functions and lands on the heap.
//
// Threads: the pools have no lock. Payloads are made, delivered and released on the UI thread only.

#include "NBFramework/ObjectBase/RefCountedObject.h"
#include "NBFramework/Utilities/Threads/ReuseAllocator.h"

#include <cstddef>
#include <cstdint>

namespace NB
{

// Mouse buttons, as single bits of LMouseButtonParam::mButton and mButtonsDown.
enum MouseButton : uint32_t
{
    kMouseButtonLeft = 1,
    kMouseButtonMiddle = 2,
    kMouseButtonRight = 4,
};

// Steps of the mouse wheel (LMouseWheelParam::mDirection).
enum WheelDirection : uint32_t
{
    kWheelBackward = 0, // vertical, turned towards the user (negative wheel delta)
    kWheelForward = 1,  // vertical, turned away from the user (positive wheel delta)
    kWheelLeft = 2,     // horizontal, towards negative
    kWheelRight = 3,    // horizontal, towards positive
};

// Payload of "NID_CONDITION_CHANGE" and of a control's per-condition notifications. Each control
// keeps one and updates it in place before each condition notification.
class LConditionsParam : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LConditionsParam, 4>;
    struct Position
    {
        double x = 0;
        double y = 0;
    };

    static RCPtr<LConditionsParam> Create(uint32_t oldConditions, uint32_t newConditions,
                                          const Position& position);
    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    // The control's condition mask before and after the change.
    uint32_t mOldConditions = 0;
    uint32_t mNewConditions = 0;
    // Copied from the control's state at the change.
    Position mPosition;

protected:
    LConditionsParam() = default;
};

// A point payload: for button and move events in the receiving control's coordinates, for the wheel
// in the window's client coordinates.
class LPointParam : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LPointParam, 4>;
    struct Point
    {
        int32_t x = 0;
        int32_t y = 0;
    };

    static RCPtr<LPointParam> Create(const Point& point);
    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    Point mPoint;

protected:
    LPointParam() = default;
};

// Payload of mouse moves and of the drag steps they cause.
class LPointWithModifiersParam : public LPointParam
{
public:
    using Pool = ReuseAllocator<LPointWithModifiersParam, 32>;

    static RCPtr<LPointWithModifiersParam> Create(const Point& point, uint32_t modifiers,
                                                  uint32_t pointerIndex = 0);
    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    // The keyboard modifier mask of the event: 0x1 Ctrl, 0x8 Shift, 0x40 Alt.
    uint32_t mModifiers = 0;
    // Which pointer moved; 0 for the mouse.
    uint32_t mPointerIndex = 0;

protected:
    LPointWithModifiersParam() = default;
};

// Payload of button presses, releases and double clicks.
class LMouseButtonParam : public LPointWithModifiersParam
{
public:
    using Pool = ReuseAllocator<LMouseButtonParam, 32>;

    static RCPtr<LMouseButtonParam> Create(const Point& point, uint32_t modifiers, uint32_t button,
                                           uint32_t buttonsDown, uint32_t doubleClick = 0);
    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    // The button of the event, one MouseButton bit.
    uint32_t mButton = 0;
    // 1 on the press of a double click and on the release that ends it, else 0.
    uint32_t mDoubleClick = 0;
    // The MouseButton bits of the buttons still held after this event.
    uint32_t mButtonsDown = 0;

protected:
    LMouseButtonParam() = default;
};

// Payload of wheel steps. The point is the pointer in the window's client coordinates, the same for
// every control the step is offered to; the pointer index is 0.
class LMouseWheelParam : public LPointWithModifiersParam
{
public:
    using Pool = ReuseAllocator<LMouseWheelParam, 4>;

    static RCPtr<LMouseWheelParam> Create(const Point& point, uint32_t modifiers, WheelDirection direction);
    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    uint32_t mDirection = kWheelBackward;

protected:
    LMouseWheelParam() = default;
};

// Sent by a control whose stored value changed.
constexpr wchar_t NID_VALUE_CHANGE[] = L"NID_VALUE_CHANGE";
// A selection changed: a list's entries, a radio group's chosen button.
constexpr wchar_t NID_SELECTION_CHANGE[] = L"NID_SELECTION_CHANGE";

// Payload of "NID_VALUE_CHANGE".
class LValueParam : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LValueParam, 4>;

    static RCPtr<LValueParam> Create(double value, double mappedValue);
    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    // The control's normalized value, 0 to 1.
    double mValue = 0;
    // The value mapped to the control's range.
    double mMappedValue = 0;

protected:
    LValueParam() = default;
};

// Payload of "NID_ITEM_ACTIVATED" from a popup menu.
class LMenuActivationParam : public virtual LRefCountedObject
{
public:
    using Pool = ReuseAllocator<LMenuActivationParam, 4>;

    // menu: the popup menu's NB::LMenuDescriptor. The menu classes sit above this layer, so the
    // payload holds it by its counted base; read it with ConstRCPtr<LMenuDescriptor>::CastFrom.
    static RCPtr<LMenuActivationParam> Create(const ConstRCPtr<LRefCountedObject>& menu, int32_t itemIndex);
    static Pool& GetPool();
    static void* operator new(std::size_t size);
    static void operator delete(void* address);

    ConstRCPtr<LRefCountedObject> mMenu;
    // The activated item; -1 when the selection lies past the last item.
    int32_t mItemIndex = -1;

protected:
    LMenuActivationParam() = default;
};

} // namespace NB
