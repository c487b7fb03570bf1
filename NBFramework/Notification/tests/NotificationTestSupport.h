#pragma once
// Small fixtures shared by the notification tests: a payload that counts its instances and a client
// that records what it hears.

#include "NBFramework/Notification/NotificationClient.h"

#include <functional>
#include <string>
#include <vector>

namespace NBTest
{

using NB::ConstRCPtr;
using NB::LNotification;
using NB::LNotificationDistributor;
using NB::RCPtr;

// A payload carrying one number; counts the instances alive.
class CountedPayload : public virtual NB::LRefCountedObject
{
public:
    explicit CountedPayload(int value) : mValue(value) { ++sAlive; }
    ~CountedPayload() override { --sAlive; }

    int mValue = 0;
    static inline int sAlive = 0;
};

inline int PayloadValue(const ConstRCPtr<LNotification>& notification)
{
    ConstRCPtr<CountedPayload> payload = ConstRCPtr<CountedPayload>::CastFrom(notification->mParam);
    return payload ? payload->mValue : -1;
}

// One delivery as a receiver saw it.
struct Delivery
{
    std::string client;
    std::wstring id;
    int payload = -1;
    const LNotificationDistributor* source = nullptr;
};

// A client that appends every delivery to a shared log and then runs an optional action.
class RecordingClient : public NB::LNotificationClient
{
public:
    using Action = std::function<void(RecordingClient&, const RCPtr<LNotificationDistributor>&,
                                      const ConstRCPtr<LNotification>&)>;

    RecordingClient(std::vector<Delivery>* log, std::string name) : mLog(log), mName(std::move(name))
    {
        ++sAlive;
    }
    ~RecordingClient() override { --sAlive; }

    HRESULT ProcessNotification(const RCPtr<LNotificationDistributor>& source,
                                const ConstRCPtr<LNotification>& notification) override
    {
        if (mLog != nullptr)
            mLog->push_back({mName, notification->mID, PayloadValue(notification), source.Get()});
        if (mAction)
            mAction(*this, source, notification);
        return 0;
    }

    void SetAction(Action action) { mAction = std::move(action); }
    const std::string& Name() const { return mName; }

    static inline int sAlive = 0;

private:
    std::vector<Delivery>* mLog = nullptr;
    std::string mName;
    Action mAction;
};

inline std::vector<std::string> ClientsOf(const std::vector<Delivery>& log)
{
    std::vector<std::string> names;
    for (const Delivery& delivery : log)
        names.push_back(delivery.client);
    return names;
}

inline std::vector<int> PayloadsOf(const std::vector<Delivery>& log)
{
    std::vector<int> values;
    for (const Delivery& delivery : log)
        values.push_back(delivery.payload);
    return values;
}

inline ConstRCPtr<NB::LRefCountedObject> Payload(int value)
{
    return ConstRCPtr<NB::LRefCountedObject>(new CountedPayload(value));
}

} // namespace NBTest
