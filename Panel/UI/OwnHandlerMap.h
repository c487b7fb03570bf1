#pragma once
// LOwnHandlerMap<TBase, TOwner>: a control class TBase with a second handler map, of the editor
// class TOwner's own member functions, asked before TBase's levels. Every editing panel, composite
// control and the main control keep their bindings this way, so their handlers are plain member
// functions of their own class and one binding can be lifted with NB::CAutoNotificationDisabler.
//
// Threads: UI thread only.

#include "NBFramework/ControlBase/Control.h"
#include "NBFramework/ObjectBase/Exception.h"

template <class TBase, class TOwner>
class LOwnHandlerMap : public TBase
{
public:
    using HandlerFunction = typename NB::LNotificationHandler<TOwner>::HandlerFunction;

    LOwnHandlerMap(NB::LControl* parent, const NB::String& name) : TBase(parent, name) {}

    // Once the control is created, the own map first; what it leaves (0) goes on to TBase.
    HRESULT ProcessNotification(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                const NB::ConstRCPtr<NB::LNotification>& notification) override
    {
        if (mNotificationHandler && this->IsCreated())
        {
            const HRESULT handled = mNotificationHandler->Dispatch(source, notification);
            if (handled != 0)
                return handled;
        }
        return TBase::ProcessNotification(source, notification);
    }

protected:
    // Makes the own map (from Initialize); the failed-result error with E_OUTOFMEMORY when it cannot.
    void CreateNotificationHandler()
    {
        mNotificationHandler = NB::LNotificationHandler<TOwner>::Create(static_cast<TOwner*>(this));
        if (!mNotificationHandler)
            NB_THROW_IF_FAILED(E_OUTOFMEMORY);
    }
    // Binds handler to (source, name) with mask 0; the failed-result error with the map's code when
    // the binding is refused (null source, no map).
    void Bind(HandlerFunction handler, const NB::RCPtr<NB::LNotificationDistributor>& source,
              const wchar_t* name)
    {
        NB_THROW_IF_FAILED(mNotificationHandler ? mNotificationHandler->AddHandler(handler, source, name, 0)
                                                : E_FAIL);
    }

    // The first direct child of class T in insertion order, whatever its name; null when none.
    template <class T>
    NB::RCPtr<T> FindFirstChildOf() const
    {
        const NB::LControl::ChildControlList& children = this->GetChildren();
        for (int i = 0; i < children.GetCount(); ++i)
        {
            if (T* found =
                    dynamic_cast<T*>(children.GetAt(i, NB::LControl::ChildControlList::kInsertionOrder)))
                return NB::RCPtr<T>(found);
        }
        return nullptr;
    }

    NB::RCPtr<NB::LNotificationHandler<TOwner>> mNotificationHandler;
};
