#pragma once
// Handler maps: a receiving class T binds (source distributor, notification id) pairs to its own
// member functions and passes every delivered notification to Dispatch, instead of testing ids.
//
// The one signature of a binding, used everywhere:
//     AddHandler(&T::OnSomething, source, L"NID_SOMETHING", mask);
// member function first, then the source distributor, the name and the subscription mask (0 unless
// the receiver wants latest-only delivery). A bound member function has the form
//     HRESULT T::OnSomething(const RCPtr<LNotificationDistributor>& source,
//                            const ConstRCPtr<LNotification>& notification);
// and returns 0 to let the next map see the notification too: a class that chains its own map and
// its base class's map goes on while the result is 0 and stops at the first non-zero result.
//
// T derives from LNotificationClient: binding a handler subscribes the owner's client part to the
// source. Removing a binding does not unsubscribe; the owner's client part ends its subscriptions
// when the owner is released.
//
// Threads: UI thread only (no lock is taken).

#include "NBFramework/Notification/NotificationClient.h"

#include <exception>
#include <map>
#include <type_traits>

namespace NB
{

// The key of a handler map: a source (null for a binding without source) and an interned id,
// ordered by source, then id, both as unsigned pointer values.
class Receivable
{
public:
    Receivable(const LNotificationDistributor* distributor, const wchar_t* id)
        : mDistributor(distributor), mID(id)
    {
    }
    virtual ~Receivable() = default;

    bool operator<(const Receivable& other) const
    {
        const uintptr_t distributor = reinterpret_cast<uintptr_t>(mDistributor);
        const uintptr_t otherDistributor = reinterpret_cast<uintptr_t>(other.mDistributor);
        if (distributor != otherDistributor)
            return distributor < otherDistributor;
        return reinterpret_cast<uintptr_t>(mID) < reinterpret_cast<uintptr_t>(other.mID);
    }

    const LNotificationDistributor* mDistributor = nullptr;
    const wchar_t* mID = nullptr;
};

template <class T>
class LNotificationHandler : public virtual LRefCountedObject
{
public:
    using HandlerFunction = HRESULT (T::*)(const RCPtr<LNotificationDistributor>& source,
                                           const ConstRCPtr<LNotification>& notification);

    static RCPtr<LNotificationHandler> Create(T* owner)
    {
        return RCPtr<LNotificationHandler>(new LNotificationHandler(owner));
    }

    explicit LNotificationHandler(T* owner) : mOwner(owner) {}
    ~LNotificationHandler() override;

    // Subscribes the owner to the source for the name with the mask and binds the member function.
    // 0; E_INVALIDARG for a null source; E_FAIL for an empty name. A pair bound already keeps its
    // first member function (the subscription's mask is still replaced).
    HRESULT AddHandler(HandlerFunction handler, const RCPtr<LNotificationDistributor>& source,
                       const wchar_t* name, uint32_t mask = 0);
    // Binds the member function under no source and subscribes nowhere: for notifications the
    // owner hands to its map itself, such as commands of its own context menu. 0; E_FAIL for an
    // empty name.
    HRESULT AddSourcelessHandler(HandlerFunction handler, const wchar_t* name);
    // The bound member function and the owner's subscription mask: 0; E_FAIL when nothing is
    // bound, the binding has no source, or the owner is not registered with the source.
    HRESULT GetHandler(const RCPtr<LNotificationDistributor>& source, const wchar_t* name,
                       HandlerFunction& handler, uint32_t& mask) const;
    // Calls the member function bound to (source, the notification's id): its result, or 0 when
    // nothing is bound.
    HRESULT Dispatch(const RCPtr<LNotificationDistributor>& source,
                     const ConstRCPtr<LNotification>& notification);
    // Erases the binding; true when there was one. Does not unsubscribe.
    bool RemoveHandler(const RCPtr<LNotificationDistributor>& source, const wchar_t* name);

    T* GetOwner() const { return mOwner; }

    LNotificationHandler(const LNotificationHandler&) = delete;
    LNotificationHandler& operator=(const LNotificationHandler&) = delete;

private:
    LNotificationClient* OwnerClient() const
    {
        static_assert(std::is_base_of<LNotificationClient, T>::value,
                      "the owner of a handler map is a notification client");
        return mOwner;
    }

    // Cleared when the map is destroyed.
    T* mOwner = nullptr;
    std::map<Receivable, HandlerFunction> mHandlers;
};

// A scope guard that lifts one binding and its subscription for the length of a scope, so that the
// owner does not handle the notification that its own change raises. Raises the failed-result
// error when the binding cannot be lifted or put back.
template <class T>
class CAutoNotificationDisabler
{
public:
    CAutoNotificationDisabler(const RCPtr<LNotificationHandler<T>>& handlerMap,
                              const RCPtr<LNotificationDistributor>& source, const wchar_t* name);
    // Puts the binding and the subscription back. While another exception is already on its way,
    // a failure here is written to the debugger output instead of being raised.
    ~CAutoNotificationDisabler() noexcept(false);

    CAutoNotificationDisabler(const CAutoNotificationDisabler&) = delete;
    CAutoNotificationDisabler& operator=(const CAutoNotificationDisabler&) = delete;

private:
    RCPtr<LNotificationHandler<T>> mHandlerMap;
    RCPtr<LNotificationDistributor> mSource;
    const wchar_t* mID = nullptr;
    uint32_t mMask = 0;
    typename LNotificationHandler<T>::HandlerFunction mHandler = nullptr;
    // Exceptions on their way when the scope opened.
    int mUncaughtAtStart = std::uncaught_exceptions();
};

// ---------------------------------------------------------------------------------------------

template <class T>
LNotificationHandler<T>::~LNotificationHandler()
{
    mOwner = nullptr;
    mHandlers.clear();
}

template <class T>
HRESULT LNotificationHandler<T>::AddHandler(HandlerFunction handler,
                                            const RCPtr<LNotificationDistributor>& source,
                                            const wchar_t* name, uint32_t mask)
{
    if (!source)
        return E_INVALIDARG;
    if (mOwner == nullptr)
        return E_FAIL;
    const wchar_t* id = OwnerClient()->Subscribe(source, name, mask);
    if (id == nullptr)
        return E_FAIL;
    mHandlers.emplace(Receivable(source.Get(), id), handler);
    return 0;
}

template <class T>
HRESULT LNotificationHandler<T>::AddSourcelessHandler(HandlerFunction handler, const wchar_t* name)
{
    const wchar_t* id = InternNotificationName(name);
    if (id == nullptr)
        return E_FAIL;
    mHandlers.emplace(Receivable(nullptr, id), handler);
    return 0;
}

template <class T>
HRESULT LNotificationHandler<T>::GetHandler(const RCPtr<LNotificationDistributor>& source,
                                            const wchar_t* name, HandlerFunction& handler,
                                            uint32_t& mask) const
{
    const wchar_t* id = InternNotificationName(name);
    const auto found = mHandlers.find(Receivable(source.Get(), id));
    if (id == nullptr || found == mHandlers.end())
        return E_FAIL;
    handler = found->second;
    if (!source || mOwner == nullptr)
        return E_FAIL;
    return source->GetClientMask(OwnerClient(), id, mask);
}

template <class T>
HRESULT LNotificationHandler<T>::Dispatch(const RCPtr<LNotificationDistributor>& source,
                                          const ConstRCPtr<LNotification>& notification)
{
    if (!notification || mOwner == nullptr)
        return 0;
    // A notification's id is interned by its creation, so it serves as the key as it is.
    const auto found = mHandlers.find(Receivable(source.Get(), notification->mID));
    if (found == mHandlers.end())
        return 0;
    return (mOwner->*(found->second))(source, notification);
}

template <class T>
bool LNotificationHandler<T>::RemoveHandler(const RCPtr<LNotificationDistributor>& source,
                                            const wchar_t* name)
{
    const wchar_t* id = InternNotificationName(name);
    if (id == nullptr)
        return false;
    return mHandlers.erase(Receivable(source.Get(), id)) != 0;
}

template <class T>
CAutoNotificationDisabler<T>::CAutoNotificationDisabler(const RCPtr<LNotificationHandler<T>>& handlerMap,
                                                        const RCPtr<LNotificationDistributor>& source,
                                                        const wchar_t* name)
    : mHandlerMap(handlerMap), mSource(source), mID(InternNotificationName(name))
{
    const HRESULT found = mHandlerMap ? mHandlerMap->GetHandler(mSource, mID, mHandler, mMask) : E_INVALIDARG;
    NB_THROW_IF_FAILED(found);
    T* owner = mHandlerMap->GetOwner();
    const HRESULT unsubscribed = static_cast<LNotificationClient*>(owner)->Unsubscribe(mSource, mID);
    const bool removed = mHandlerMap->RemoveHandler(mSource, mID);
    NB_THROW_IF_FAILED(!removed ? E_FAIL : unsubscribed);
}

template <class T>
CAutoNotificationDisabler<T>::~CAutoNotificationDisabler() noexcept(false)
{
    const HRESULT restored = mHandlerMap->AddHandler(mHandler, mSource, mID, mMask);
    if (!FAILED(restored))
        return;
    if (std::uncaught_exceptions() > mUncaughtAtStart)
    {
        const std::string text = ComposeExceptionText(
            ExceptionKind<FailedResultException>::Word(), ExceptionDetail(ResultToString(restored)),
            QualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), __FILE__, __LINE__);
        OutputDebugStringA((text + "\n").c_str());
        return;
    }
    NB_THROW_IF_FAILED(restored);
}

} // namespace NB
