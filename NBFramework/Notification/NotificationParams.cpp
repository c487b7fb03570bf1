/*
 * Builds notification payloads in storage taken from one pool per class. A Create call runs the
 * class's own operator new, which asks that class's pool for memory, then fills in the fields and
 * hands the object back in an RCPtr. Deleting a payload through a base pointer still reaches the
 * operator delete of its real class, because the destructor is virtual, so memory goes back to the
 * pool it came from.
 */
#include "NBFramework/Notification/NotificationParams.h"

namespace NB
{

// Each pool is made on first use and lives until exit; the payload pools have no lock (UI thread).
#define NB_PAYLOAD_POOL_(Class)                                                                              \
    Class::Pool& Class::GetPool()                                                                            \
    {                                                                                                        \
        static Pool pool(false);                                                                             \
        return pool;                                                                                         \
    }                                                                                                        \
    void* Class::operator new(std::size_t size) { return GetPool().Allocate(size); }                         \
    void Class::operator delete(void* address) { GetPool().Free(address); }

// Each line defines the three static functions its class declares in the header; a class that
// declares them without a line here does not link. A derived class that declares none inherits its
// base's functions and so shares the base's pool.
NB_PAYLOAD_POOL_(LConditionsParam)
NB_PAYLOAD_POOL_(LPointParam)
NB_PAYLOAD_POOL_(LPointWithModifiersParam)
NB_PAYLOAD_POOL_(LMouseButtonParam)
NB_PAYLOAD_POOL_(LMouseWheelParam)
NB_PAYLOAD_POOL_(LValueParam)
NB_PAYLOAD_POOL_(LMenuActivationParam)

#undef NB_PAYLOAD_POOL_

RCPtr<LConditionsParam> LConditionsParam::Create(uint32_t oldConditions, uint32_t newConditions,
                                                 const Position& position)
{
    // Both masks are stored as given, without a comparison. A receiver gets the changed bits by
    // XOR: old 0x1 and new 0x3 give 0x2.
    RCPtr<LConditionsParam> param(new LConditionsParam);
    param->mOldConditions = oldConditions;
    param->mNewConditions = newConditions;
    param->mPosition = position;
    return param;
}

RCPtr<LPointParam> LPointParam::Create(const Point& point)
{
    RCPtr<LPointParam> param(new LPointParam);
    param->mPoint = point;
    return param;
}

RCPtr<LPointWithModifiersParam> LPointWithModifiersParam::Create(const Point& point, uint32_t modifiers,
                                                                 uint32_t pointerIndex)
{
    // The operator new declared in this class hides the one inherited from LPointParam, so the two
    // classes draw on different pools.
    RCPtr<LPointWithModifiersParam> param(new LPointWithModifiersParam);
    param->mPoint = point;
    param->mModifiers = modifiers;
    param->mPointerIndex = pointerIndex;
    return param;
}

RCPtr<LMouseButtonParam> LMouseButtonParam::Create(const Point& point, uint32_t modifiers, uint32_t button,
                                                   uint32_t buttonsDown, uint32_t doubleClick)
{
    // The pointer index is not a parameter here and keeps its default of 0. When the left button
    // is released while the right is held, button is 1 and buttonsDown is 4.
    RCPtr<LMouseButtonParam> param(new LMouseButtonParam);
    param->mPoint = point;
    param->mModifiers = modifiers;
    param->mButton = button;
    param->mButtonsDown = buttonsDown;
    param->mDoubleClick = doubleClick;
    return param;
}

RCPtr<LMouseWheelParam> LMouseWheelParam::Create(const Point& point, uint32_t modifiers,
                                                 WheelDirection direction)
{
    RCPtr<LMouseWheelParam> param(new LMouseWheelParam);
    param->mPoint = point;
    param->mModifiers = modifiers;
    param->mDirection = direction;
    return param;
}

RCPtr<LValueParam> LValueParam::Create(double value, double mappedValue)
{
    RCPtr<LValueParam> param(new LValueParam);
    param->mValue = value;
    param->mMappedValue = mappedValue;
    return param;
}

RCPtr<LMenuActivationParam> LMenuActivationParam::Create(const ConstRCPtr<LRefCountedObject>& menu,
                                                         int32_t itemIndex)
{
    RCPtr<LMenuActivationParam> param(new LMenuActivationParam);
    // The payload holds its own reference, so the menu outlives the activation for as long as a
    // receiver keeps the payload.
    param->mMenu = menu;
    param->mItemIndex = itemIndex;
    return param;
}

} // namespace NB
