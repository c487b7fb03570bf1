#pragma once
// LRootModule: the top of the module tree and the only door through which values are set and read.
// It maps the flat space of 35,310 parameter ids onto the tree, keeps the values in the parameter cache,
// reports every stored change through the engine's change callback, sends edits to the module through
// the device link, and applies the values the module sends back (it is the link's receiver). It gives
// the negative special ids their meaning:
//   -2        the device's ready flag: from the device, true walks the tree (WalkChildrenA); reported.
//   -4        echo: a set asks the link to echo the value at once; the echo is reported.
//   -8        the device's whole-parameter block: requested on every successful connect; reported.
//   -256..-129 module special parameters: no module takes them; set goes to the link only.
//   others    set and read go to the link; from the device they are reported as they are.
// Negative ids are never stored.
//
// Threads: the UI thread (edits, file loads, reads), the link's worker (OnParamValues) and the engine's
// polling thread (ConnectDevice). The root's lock, a recursive NB::Mutex, is held for the whole of
// SetParamValue, GetParamValue and OnParamValues, including the change callback and the calls into the
// link; the echo re-enters it on the same thread. Lock order: the link's delivery lock, the root's lock,
// the link's main lock. ConnectDevice and StopReceiving take no lock; StopReceiving and the destructor
// wait for a delivery in progress and must not be called with the root's lock held. The change callback
// must not wait for another thread that may need the root.

#include "DeviceControl/GeneratedCode/Engine/Inc/Device.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceCommunication.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCacheInterface.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamRecords.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"
#include "NBFramework/Utilities/Storage/Array.h"
#include "NBFramework/Utilities/Storage/Variant.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class LRootModule : public IRootModule, public DeviceCommunicationReceiver
{
public:
    // Special ids with a meaning of their own (see the class comment).
    static constexpr int32_t kIDDeviceReady = ParamLayout::kIDDeviceReady;
    static constexpr int32_t kIDEcho = ParamLayout::kIDEcho;
    static constexpr int32_t kIDParamBlock = ParamLayout::kIDParamBlock;

    // A new root with the whole tree built below it and the offline flag as given; nothing is placed and
    // no link, cache or callback is attached yet.
    static NB::RCPtr<LRootModule> Create(bool offline);
    // Turns delivery off and disconnects the device when a link is attached (without the root's lock).
    ~LRootModule() override;

    // --- Life cycle
    // Keeps callback, context, cache and link; places the tree at firstParamID; fills the cache with every
    // default (nothing reported); registers as the link's receiver with delivery on. Returns 0.
    int32_t Initialize(ParamChangeCallback callback, void* context, const NB::RCPtr<IParamCache>& cache,
                       const NB::RCPtr<IDeviceCommunicationLink>& link, int32_t firstParamID);
    // Disconnects, then connects the device (an id of the link's form) and requests every value and the
    // block (-8). When the connect and both requests succeed the offline flag is cleared; otherwise the
    // root goes offline, and a device that refused a request is disconnected again (a module that
    // cannot be read cannot be mirrored). The link's connect result, or the refused request's.
    int32_t ConnectDevice(const NB::Variant& deviceID);
    // The link stops delivering the module's values. 0.
    int32_t StopReceiving();

    // --- Values
    // Under the lock: stores and reports the value when it changed (offline: only that), then sends it to
    // the link, also when unchanged or owned by no module. The link's result; offline, the store's (-1
    // for a position outside the space); for -4, 0 when echoed, else 1. A failed send while the link has
    // lost its device puts the root offline; the value stays stored.
    virtual int32_t SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value);
    // Under the lock: negative ids from the link; others from the cache. E_FAIL and an empty value for an
    // id no module owns (offline: an empty value and 0).
    virtual int32_t GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value);
    // One batch from the module, record by record under one hold of the lock: owned ids are stored when
    // changed (never sent back), unless their parameter cannot hold the value (ParamSpec::CanHold), which
    // is then dropped; the rest are taken as they are; all of these are reported in record order through
    // one call of the change callback once the batch is applied.
    void OnParamValues(const NB::ParamValues& values) override;

    // --- The tree's hooks
    NB::RCPtr<IDevice> GetDevice() override;
    using IRootModule::GetDevice;
    // Every module's forward ends here, in the store and the load.
    int32_t ForwardSetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override;
    NB::Variant ForwardGetParamValue(const NB::ParamDescriptor& descriptor) const override;
    // Stores the value at its root-relative position when it differs from the cache and is not empty, and
    // reports it (absolute id). -1 for a position outside the space, else 0. Runs inside the lock.
    int32_t StoreParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override;
    // The cached value; empty when the cache has none.
    NB::Variant LoadParamValue(const NB::ParamDescriptor& descriptor) const override;
    // Reports one change through the callback (inside the lock, on the caller's thread); its result. While
    // a batch from the device is applied, the change joins the batch's report instead (0).
    int32_t QueueParamChange(const NB::ParamDescriptor& descriptor, const NB::Variant& value) override;
    NB::RCPtr<IDeviceCommunicationLink> GetDeviceLink() override;

    // --- Parts
    NB::RCPtr<IParamCache> GetParamCache() const;
    // The callback with changes as they are; its result (0 without a callback).
    int32_t CallChangeCallback(NB::Array<NB::ParamValue>* changes);

protected:
    explicit LRootModule(bool offline);

private:
    struct ChangeRecord;
    struct BatchChanges;
    struct RouteCache;

    void FillCacheWithDefaults();
    // Stores or takes every record of a batch (OnParamValues, under the lock).
    void ApplyRecords(const NB::ParamValues& values);
    // The module that takes an id: FindModuleForParam for ids of 0 and above, FindModuleForSpecialParam for
    // the module special ids, none for the rest.
    NB::RCPtr<LParameterizedModule> FindOwner(int32_t id);
    // The same, answered from route when the id is one of the last owner's own ids; route then holds
    // the owner of id. The owner stays counted in route.
    LParameterizedModule* FindOwner(int32_t id, RouteCache& route);
    NB::ParamDescriptor ToPosition(const NB::ParamDescriptor& descriptor) const;

    NB::RCPtr<LDevice> mDevice;
    ParamChangeCallback mCallback = nullptr;
    void* mCallbackContext = nullptr;
    NB::RCPtr<IDeviceCommunicationLink> mLink;
    NB::RCPtr<IParamCache> mCache;
    // The lock and the one-element array every report reuses.
    std::unique_ptr<ChangeRecord> mChangeRecord;
};
