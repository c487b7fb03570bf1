#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"

#include "NBFramework/Utilities/Storage/LittleEndian.h"
#include "NBFramework/Utilities/Threads/Mutex.h"

// The changes of a batch from the device, collected while it is applied. The array is sized for
// every record up front, so that collecting never moves the changes already in it.
struct LRootModule::BatchChanges
{
    NB::Array<NB::ParamValue> mChanges;
    int mCount = 0;
};

struct LRootModule::ChangeRecord
{
    ChangeRecord() { mChanges.SetCount(1); }

    NB::Mutex mLock;
    // Element 0 is overwritten for every change reported on its own and handed to the callback.
    NB::Array<NB::ParamValue> mChanges;
    // While a batch from the device is applied: where its changes are collected, to be reported in
    // one call when the batch is done. Null otherwise.
    BatchChanges* mBatch = nullptr;
};

// The owner of the last id routed, and its own ids: the module sends runs of consecutive ids, so
// most ids of a batch belong to the owner of the one before and need no walk down the tree.
struct LRootModule::RouteCache
{
    NB::RCPtr<LParameterizedModule> mOwner;
    uint32_t mFirst = 0;
    uint32_t mCount = 0;
};

namespace
{

// Whether the parameter id, which owner owns, can hold value.
bool CanOwnerHold(const LParameterizedModule& owner, int32_t id, const NB::Variant& value)
{
    const uint32_t offset = static_cast<uint32_t>(id - owner.GetFirstParamID());
    const ModuleDescription& description = owner.GetDescription();
    return offset >= description.GetParamCount() || description.mParams[offset].CanHold(value);
}

} // namespace

NB::RCPtr<LRootModule> LRootModule::Create(bool offline)
{
    NB::RCPtr<LRootModule> root(new LRootModule(offline));
    root->mDevice = LDevice::Create();
    return root;
}

LRootModule::LRootModule(bool offline) : mChangeRecord(new ChangeRecord) { SetOffline(offline); }

LRootModule::~LRootModule()
{
    if (!mLink)
        return;
    mLink->SetDeliveryEnabled(false);
    mLink->DisconnectDevice();
    // The link must not hand an echo or a later batch to a root that is gone.
    mLink->SetReceiver(nullptr);
}

// --- Life cycle -------------------------------------------------------------------------------------

int32_t LRootModule::Initialize(ParamChangeCallback callback, void* context,
                                const NB::RCPtr<IParamCache>& cache,
                                const NB::RCPtr<IDeviceCommunicationLink>& link, int32_t firstParamID)
{
    mCallback = callback;
    mCallbackContext = context;
    mCache = cache;
    mLink = link;
    SetFirstParamID(nullptr, firstParamID, 0);
    FillCacheWithDefaults();
    if (mLink)
    {
        mLink->SetReceiver(this);
        mLink->SetDeliveryEnabled(true);
        mLink->Start();
    }
    return 0;
}

int32_t LRootModule::ConnectDevice(const NB::Variant& deviceID)
{
    // The link is called without the root's lock (its connect may wait for the library's delivery
    // thread); the lock only guards the offline flag that the edit path reads.
    auto setOffline = [this](bool offline)
    {
        NB::MutexLock lock(mChangeRecord->mLock);
        SetOffline(offline);
    };
    if (!mLink)
    {
        setOffline(true);
        return E_FAIL;
    }
    mLink->DisconnectDevice();
    const int32_t result = mLink->ConnectDevice(deviceID);
    if (result < 0)
    {
        setOffline(true);
        return result;
    }
    NB::ParamRanges ranges;
    const NB::ParamRange everything{GetFirstParamID(), static_cast<int32_t>(kParamSpaceSize)};
    ranges.Set(&everything, 1);
    int32_t read = mLink->RequestParamRanges(ranges);
    if (read >= 0)
        read = mLink->RequestParamValue(NB::ParamDescriptor(kIDParamBlock));
    // A module that refuses to be read is not connected: the cache would go on showing what it held
    // before while edits reached a module holding something else. The connect is undone, and the
    // engine's loop tries again on its next pass.
    if (read < 0)
    {
        mLink->DisconnectDevice();
        setOffline(true);
        return read;
    }
    setOffline(false);
    return result;
}

int32_t LRootModule::StopReceiving()
{
    if (mLink)
        mLink->SetDeliveryEnabled(false);
    return 0;
}

// --- Values -----------------------------------------------------------------------------------------

int32_t LRootModule::SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    NB::MutexLock lock(mChangeRecord->mLock);
    if (descriptor.mID == kIDEcho)
        return mLink && mLink->Echo(value.ToInt64()) ? 0 : 1;
    if (IsOffline())
        return StoreParamValue(descriptor, value);
    // The owner stores and reports the value when it changed; its refusal does not keep the value from
    // the device.
    if (const NB::RCPtr<LParameterizedModule> owner = FindOwner(descriptor.mID))
        owner->SetParamValueLocal(descriptor, value, false);
    if (!mLink)
        return E_FAIL;
    const int32_t result = mLink->SetParamValue(descriptor, value);
    // The module has gone (unplugged): from now on edits are kept in the cache only, until a connect
    // succeeds again. What was stored stays stored.
    if (result < 0 && !mLink->HasDeviceID())
        SetOffline(true);
    return result;
}

int32_t LRootModule::GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value)
{
    NB::MutexLock lock(mChangeRecord->mLock);
    if (descriptor.mID < 0)
    {
        if (!mLink)
        {
            value.Clear();
            return E_FAIL;
        }
        return mLink->GetParamValue(descriptor, value);
    }
    if (IsOffline())
    {
        value = LoadParamValue(descriptor);
        return 0;
    }
    const NB::ConstRCPtr<LParameterizedModule> module = GetModule(descriptor.mID);
    if (!module)
    {
        value.Clear();
        return E_FAIL;
    }
    value = module->GetParamValueLocal(descriptor);
    return 0;
}

void LRootModule::OnParamValues(const NB::ParamValues& values)
{
    NB::MutexLock lock(mChangeRecord->mLock);
    // The changes of the batch are reported together once it is applied, so a full load reaches the
    // engine as a few lists rather than as one report per value. A batch applied while another is
    // (an echo the callback asked for) collects its own.
    BatchChanges batch;
    batch.mChanges.SetCount(values.GetCount());
    BatchChanges* const outer = mChangeRecord->mBatch;
    mChangeRecord->mBatch = &batch;
    const auto report = [&]
    {
        mChangeRecord->mBatch = outer;
        batch.mChanges.SetCount(batch.mCount);
        if (batch.mCount > 0)
            CallChangeCallback(&batch.mChanges);
    };
    try
    {
        ApplyRecords(values);
    }
    catch (...)
    {
        // What was stored before the failure is still reported.
        report();
        throw;
    }
    report();
}

void LRootModule::ApplyRecords(const NB::ParamValues& values)
{
    // One value and one qualifier for the whole batch: a record is decoded where it lies, and a scalar
    // value or an empty qualifier takes no storage.
    NB::ParamValuesReader reader(values);
    NB::Variant value;
    NB::Variant qualifier;
    int32_t id = -1;
    RouteCache route;
    while (reader.Next(value, id, qualifier))
    {
        if (id == kIDDeviceReady && value.ToBool())
            WalkChildrenA();
        if (LParameterizedModule* owner = FindOwner(id, route))
        {
            // A value its parameter cannot hold (a damaged answer, a faulty module) is refused: the
            // cache keeps the last good value rather than one cut to something the module never meant.
            if (qualifier.IsEmpty() && !CanOwnerHold(*owner, id, value))
                continue;
            owner->SetParamValueLocal(NB::ParamDescriptor(id, qualifier), value, true);
        }
        else
            QueueParamChange(NB::ParamDescriptor(id), value);
    }
}

// --- The tree's hooks -------------------------------------------------------------------------------

NB::RCPtr<IDevice> LRootModule::GetDevice() { return mDevice; }

int32_t LRootModule::ForwardSetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    return StoreParamValue(descriptor, value);
}

NB::Variant LRootModule::ForwardGetParamValue(const NB::ParamDescriptor& descriptor) const
{
    return LoadParamValue(descriptor);
}

int32_t LRootModule::StoreParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    const NB::ParamDescriptor position = ToPosition(descriptor);
    if (static_cast<uint32_t>(position.mID) >= kParamSpaceSize || !mCache)
        return -1;
    // The cache compares the value with what it holds; only a value it stored is reported.
    if (value.IsEmpty() || mCache->SetValue(position, value, true) != 0)
        return 0;
    QueueParamChange(descriptor, value);
    return 0;
}

NB::Variant LRootModule::LoadParamValue(const NB::ParamDescriptor& descriptor) const
{
    NB::Variant value;
    if (!mCache || mCache->GetValue(ToPosition(descriptor), value) < 0)
        return NB::Variant();
    return value;
}

int32_t LRootModule::QueueParamChange(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    if (BatchChanges* batch = mChangeRecord->mBatch)
    {
        if (batch->mCount >= batch->mChanges.GetCount())
            batch->mChanges.SetCount(batch->mCount + 1);
        NB::ParamValue& change = batch->mChanges.ElementAt(batch->mCount++);
        change.mDescriptor = descriptor;
        change.mValue = value;
        return 0;
    }
    NB::ParamValue& change = mChangeRecord->mChanges.ElementAt(0);
    change.mDescriptor = descriptor;
    change.mValue = value;
    return CallChangeCallback(&mChangeRecord->mChanges);
}

NB::RCPtr<IDeviceCommunicationLink> LRootModule::GetDeviceLink() { return mLink; }

NB::RCPtr<IParamCache> LRootModule::GetParamCache() const { return mCache; }

int32_t LRootModule::CallChangeCallback(NB::Array<NB::ParamValue>* changes)
{
    return mCallback != nullptr ? mCallback(mCallbackContext, changes) : 0;
}

// --- Private ----------------------------------------------------------------------------------------

void LRootModule::FillCacheWithDefaults()
{
    if (!mCache)
        return;
    const int32_t first = GetFirstParamID();
    for (uint32_t position = 0; position < kParamSpaceSize; ++position)
    {
        const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(first) + position);
        if (const NB::RCPtr<LParameterizedModule> module = FindModuleForParam(id))
            mCache->SetValue(NB::ParamDescriptor(static_cast<int32_t>(position)),
                             module->GetParamValueDefault(id), false);
    }
}

NB::RCPtr<LParameterizedModule> LRootModule::FindOwner(int32_t id)
{
    if (id >= 0)
        return FindModuleForParam(id);
    if (IsModuleSpecialParamID(id))
        return FindModuleForSpecialParam(id);
    return nullptr;
}

LParameterizedModule* LRootModule::FindOwner(int32_t id, RouteCache& route)
{
    if (id >= 0 && static_cast<uint32_t>(id) - route.mFirst < route.mCount)
        return route.mOwner.Get();
    route.mOwner = FindOwner(id);
    // A module's own ids are one block; it answers for all of them (the ids of its children are not
    // its own, and a special id has no block).
    const bool ownsABlock = id >= 0 && route.mOwner && route.mOwner->GetParamCount() > 0;
    route.mFirst = ownsABlock ? static_cast<uint32_t>(route.mOwner->GetFirstParamID()) : 0;
    route.mCount = ownsABlock ? route.mOwner->GetParamCount() : 0;
    return route.mOwner.Get();
}

NB::ParamDescriptor LRootModule::ToPosition(const NB::ParamDescriptor& descriptor) const
{
    const uint32_t position =
        static_cast<uint32_t>(descriptor.mID) - static_cast<uint32_t>(GetFirstParamID());
    return NB::ParamDescriptor(static_cast<int32_t>(position), descriptor.mQualifier);
}
