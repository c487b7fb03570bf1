// Parameter access, change notifications and the bulk operations on the model.

#include "Panel/Engine/RootModuleEngine.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/Instrument.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/MSample.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/Zone.h"
#include "NBFramework/Notification/NotificationCenter.h"
#include "NBFramework/Utilities/Storage/Wrapper.h"
#include "Panel/DeviceLink/DeviceCommunicationInterface.h"
#include "Panel/Engine/DeclaredParams.h"
#include "Panel/Engine/EngineConnection.h"
#include "Panel/Engine/InstrumentFileFormat.h"

#include <cmath>

namespace
{

// Offsets inside a zone's block.
constexpr int32_t kZoneWavFilePathname = InstrumentFile::kZonePath;
constexpr int32_t kZoneVelocityRange = InstrumentFile::kZoneVelocityRange;
// The gain of a sample whose peak is at 0 dB, and the largest gain.
constexpr double kUnityGain = 64.0;
// Also the largest value a uint16_t holds, so a gain capped here still fits the result of
// ConvertPeakDbToGain.
constexpr double kMaxGain = 65535.0;

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading and writing

int32_t LRootModuleEngine::GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value)
{
    if (!mRootModule)
    {
        // Emptied as well as refused: GetParamValues reads into records that may hold an older
        // value and does not look at the result, so a stale value would otherwise pass for a
        // current one.
        value.Clear();
        return E_FAIL;
    }
    return mRootModule->GetParamValue(descriptor, value);
}

// Stores one value and sends it to the module. A refusal before the set leaves the model
// untouched; a failed set puts the old value back where that is possible. A result of zero or more
// counts as success and marks the model modified.
int32_t LRootModuleEngine::SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant& value)
{
    if (!mConnection->IsConnected())
        return E_FAIL;
    // The module may have gone since the loop last looked: refuse now rather than store a value that
    // cannot reach it.
    if (!mDeviceLink->HasDeviceID())
    {
        UpdateDeviceConnectionState();
        return E_FAIL;
    }
    NB::Variant previous;
    // The old value has to be read before the set below replaces it. With a negative id, or when
    // this read fails, there is nothing to restore and a failed set is left as it is.
    const bool restorable = descriptor.mID >= 0 && mRootModule->GetParamValue(descriptor, previous) >= 0;

    // Converted here, once, for every writer: the module and the cache hold the declared width.
    const int32_t position = descriptor.mID - GetFirstParamID();
    // The position counts from the root's first id: with a first id of 100, id 107 is position 7.
    // An id below the first one has no declared width to look up, so its value goes through
    // unconverted.
    const NB::Variant declared =
        position >= 0 ? ToDeclaredWidth(static_cast<uint32_t>(position), value) : value;
    const int32_t result = mRootModule->SetParamValue(descriptor, declared);
    if (result < 0)
    {
        // A send that failed because the module went away has still stored the value and put the
        // root offline; while offline a set only stores, so the model takes the old value back.
        if (restorable && mRootModule->IsOffline())
            mRootModule->SetParamValue(descriptor, previous);
        // Runs after the restore and for each failed set, whether or not the old value could be
        // put back.
        UpdateDeviceConnectionState();
    }
    else
    {
        mModified = true;
    }
    return result;
}

// Carries out a change asked for by notification. A payload that is not a ParamChangePair, or a
// request made while disconnected, is dropped. The return value is 1 in each case, so the sender
// cannot learn from it whether the set succeeded.
HRESULT LRootModuleEngine::OnParamModuleChangeRequest(const NB::RCPtr<NB::LNotificationDistributor>& source,
                                                      const NB::ConstRCPtr<NB::LNotification>& notification)
{
    const NB::ConstRCPtr<ParamChangePair> pair =
        NB::ConstRCPtr<ParamChangePair>::CastFrom(notification->GetParam());
    if (pair && mConnection->IsConnected())
        SetParamValue(pair->GetKey(), pair->GetValue());
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Announcing changes

int32_t LRootModuleEngine::OnParamModuleChanged(void* context, NB::Array<NB::ParamValue>* changes)
{
    // A plain callback: context has to be the engine itself, since it is cast back without a check
    // of its type.
    if (context == nullptr || changes == nullptr)
        return 0;
    static_cast<LRootModuleEngine*>(context)->PostParamModuleStateChange(*changes);
    return 0;
}

// Announces changes under one notification id with two kinds of payload, which a receiver has to
// tell apart: three or more changes go as one list, one or two go as a ParamChangePair each. Five
// changes make one post, two changes make two, and an empty array makes none.
void LRootModuleEngine::PostParamModuleStateChange(const NB::Array<NB::ParamValue>& changes)
{
    const int32_t count = changes.GetCount();
    if (count > 2)
    {
        // Suppression is per thread: a scope held by a thread that resets a slot does not silence
        // changes announced from another thread. The short path below makes the same test in
        // PostSingleParamChange.
        if (mSuppressStateChange.IsSetForCurrentThread())
            return;
        const NB::RCPtr<NB::LWrapper<NB::ParamValues>> list = NB::LWrapper<NB::ParamValues>::Create();
        list->SetFromArray(changes.GetBuffer(), count);
        PostToApplication(NID_PARAM_MODULE_STATE_CHANGE, list);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        PostSingleParamChange(changes[i].mDescriptor, changes[i].mValue);
}

HRESULT LRootModuleEngine::PostSingleParamChange(const NB::ParamDescriptor& descriptor,
                                                 const NB::Variant& value)
{
    if (mSuppressStateChange.IsSetForCurrentThread())
        return 1;
    return PostToApplication(NID_PARAM_MODULE_STATE_CHANGE, ParamChangePair::Create(descriptor, value));
}

HRESULT LRootModuleEngine::PostToApplication(const wchar_t* id,
                                             const NB::ConstRCPtr<NB::LRefCountedObject>& payload)
{
    return PostEngineNotification(id, payload);
}

// Announces the current values of the given parameters as if they had just changed, so the answer
// arrives by notification and not through the return value. Nothing is posted for an empty list,
// without a root module, or while this thread suppresses changes; the result is S_OK even then.
int32_t LRootModuleEngine::RequestParamValues(const NB::ParamDescriptors& descriptors)
{
    const int32_t count = descriptors.GetCount();
    if (count <= 0 || !mRootModule)
        return S_OK;
    NB::Array<NB::ParamValue> items;
    items.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        NB::ParamValue& item = items[i];
        descriptors.GetAt(i, item.mDescriptor.mID, item.mDescriptor.mQualifier);
        mRootModule->GetParamValue(item.mDescriptor, item.mValue);
    }
    PostParamModuleStateChange(items);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Defaults and bulk operations

int32_t LRootModuleEngine::GetDefaultParamValues(const NB::ParamRange& range, NB::Array<NB::ParamValue>& list,
                                                 int32_t start)
{
    // A negative start means a fresh list: old entries go and the range begins at 0. Otherwise
    // entries before start stay, and the list grows when needed but never shrinks: 4 entries,
    // start 2 and a range of 5 give 7 entries, of which the first 2 are kept.
    if (start < 0)
    {
        list.Clear();
        start = 0;
    }
    if (list.GetCount() < start + range.mCount)
        list.SetCount(start + range.mCount);
    for (int32_t k = 0; k < range.mCount; ++k)
    {
        const int32_t id = range.mFirstID + k;
        NB::ParamValue& item = list[start + k];
        item.mDescriptor = NB::ParamDescriptor(id);
        const NB::RCPtr<LParameterizedModule> owner = mRootModule->FindModuleForParam(id);
        // An id that no module owns gets an empty value, so the entries stay aligned with the ids
        // of the range.
        item.mValue = owner ? owner->GetParamValueDefault(id) : NB::Variant();
    }
    return S_OK;
}

void LRootModuleEngine::WriteDefaults(const NB::ParamRange& range)
{
    NB::Array<NB::ParamValue> defaults;
    GetDefaultParamValues(range, defaults, -1);
    for (int32_t i = 0; i < defaults.GetCount(); ++i)
        WriteParam(defaults[i].mDescriptor, defaults[i].mValue);
}

void LRootModuleEngine::ResetKit()
{
    WriteDefaults(NB::ParamRange{GetFirstParamID(), kKitParamCount});
    // Cleared after the writes, because a successful SetParamValue sets it: a freshly reset kit
    // counts as unmodified.
    mModified = false;
}

void LRootModuleEngine::ResetInstrument()
{
    // The sample slots are not part of the two ranges written below; they go through
    // ClearSampleSlot so that the panels hear of each file being dropped.
    for (uint32_t slot = 0; slot < kSampleSlotCount; ++slot)
        ClearSampleSlot(slot);
    const int32_t first = GetFirstParamID();
    WriteDefaults(NB::ParamRange{first + kInstrumentFirst, kInstrumentOwnCount});
    WriteDefaults(NB::ParamRange{first + kInstrumentLayerFirst, kInstrumentLayerCount});
    mModified = false;
}

// Resets one slot zone by zone, then the slot's own parameters. For each zone only the cleared
// path is announced; the defaults that follow are written quietly. A slot out of range is ignored.
void LRootModuleEngine::ClearSampleSlot(uint32_t slot)
{
    if (slot >= kSampleSlotCount)
        return;
    const int32_t base =
        GetFirstParamID() + kSampleSlotFirst + kSampleSlotStride * static_cast<int32_t>(slot);
    NB::Variant noFile;
    noFile.SetString("");

    for (uint32_t zone = 0; zone < kZonesPerSlot; ++zone)
    {
        // A slot's block starts with its own parameters, followed by its zones one after another.
        // Zone 2 therefore starts at base + kSampleSlotOwnCount + 2 * kZoneParamCount.
        const int32_t zoneFirst = base + kSampleSlotOwnCount + kZoneParamCount * static_cast<int32_t>(zone);
        // Announced, and delivered at once, so the panels let go of the file before its zone is reset.
        WriteParam(NB::ParamDescriptor(zoneFirst + kZoneWavFilePathname), noFile);
        if (const NB::RCPtr<NB::LNotificationCenter> center = NB::GetApplicationNotificationCenter())
            center->ProcessQueue(false);
        // Opened after the path was announced and closed at the end of each pass, so the next
        // zone's path is announced again. Opened before the loop, it would silence those
        // announcements too.
        LSuppressScope quiet(mSuppressStateChange);
        WriteDefaults(NB::ParamRange{zoneFirst, kZoneParamCount});
    }
    LSuppressScope quiet(mSuppressStateChange);
    WriteDefaults(NB::ParamRange{base, kSampleSlotOwnCount});
}

void LRootModuleEngine::ClearAllSampleSlots()
{
    for (uint32_t slot = 0; slot < kSampleSlotCount; ++slot)
        ClearSampleSlot(slot);
}

// Collects the zones of a slot that have a file and whose velocity range equals low to high
// exactly; overlap is not enough, so a zone of 0 to 63 is not found for 0 to 127. The list
// receives each zone's first parameter id, not its index in the slot.
HRESULT LRootModuleEngine::FindZonesByVelocityRange(uint32_t slot, uint8_t low, uint8_t high,
                                                    NB::Array<int32_t>& zoneIDs)
{
    if (slot >= kSampleSlotCount)
        return E_FAIL;
    // Comes after the slot check: a slot out of range leaves the caller's list as it was, while
    // the failures below leave it empty.
    zoneIDs.Clear();
    const NB::RCPtr<IInstrument> instrument = NB::RCPtr<IInstrument>::CastFrom(
        mRootModule->FindModuleForParam(GetFirstParamID() + kInstrumentFirst));
    if (!instrument)
        return E_FAIL;
    const NB::RCPtr<IMSample> sample = instrument->GetMSample(slot);
    if (!sample)
        return E_FAIL;
    for (uint32_t z = 0; z < kZonesPerSlot; ++z)
    {
        const NB::RCPtr<IZone> zone = sample->GetZone(z);
        if (!zone)
            continue;
        const int32_t zoneFirst = zone->GetFirstParamID();
        NB::Variant name;
        mRootModule->GetParamValue(NB::ParamDescriptor(zoneFirst + kZoneWavFilePathname), name);
        // The path is taken as text only when the value really is a string. A zone whose path is
        // of another type, or empty, counts as having no file and is passed over, whatever its
        // velocity range.
        const char* text = name.GetTypeCode() == NB::VariantTypeString ? name.GetString() : nullptr;
        if (text == nullptr || text[0] == '\0')
            continue;
        NB::Variant range;
        mRootModule->GetParamValue(NB::ParamDescriptor(zoneFirst + kZoneVelocityRange), range);
        NB::Variant rangeLow;
        NB::Variant rangeHigh;
        range.GetArrayElement(0, rangeLow);
        range.GetArrayElement(1, rangeHigh);
        if (rangeLow.ToUInt8() == low && rangeHigh.ToUInt8() == high)
            zoneIDs.Append(zoneFirst);
    }
    return S_OK;
}

// Reads a range of current values into the caller's list. A negative start replaces the list with
// just the range; otherwise the values go over it from start on. With 5 records, start 3 and a
// count of 4, the result has 7: records 0 to 2 are kept and 3 to 6 are the range.
int32_t LRootModuleEngine::GetParamValues(const NB::ParamRange& range, NB::ParamValues& values, int32_t start)
{
    NB::Array<NB::ParamValue> items;
    if (start < 0)
    {
        start = 0;
    }
    else
    {
        // The list keeps its records; the range's values go over them from start on.
        items.SetCount(values.GetCount());
        for (int32_t i = 0; i < items.GetCount(); ++i)
        {
            NB::ParamValue& item = items[i];
            values.GetAt(i, item.mValue, item.mDescriptor.mID, item.mDescriptor.mQualifier);
        }
    }
    // A negative count is treated as zero, so it can neither shorten the list nor reach the loop.
    const int32_t count = range.mCount > 0 ? range.mCount : 0;
    if (items.GetCount() < start + count)
        items.SetCount(start + count);
    for (int32_t k = 0; k < count; ++k)
    {
        NB::ParamValue& item = items[start + k];
        item.mDescriptor = NB::ParamDescriptor(range.mFirstID + k);
        GetParamValue(item.mDescriptor, item.mValue);
    }
    if (items.GetCount() > 0)
        values.SetFromArray(items.GetBuffer(), items.GetCount());
    else
        values = NB::ParamValues();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The id space

HRESULT LRootModuleEngine::GetKitInstrumentFirstParamID(uint32_t pad, int32_t& id)
{
    if (pad >= kPadCount)
        return E_FAIL;
    id = static_cast<int32_t>(ParamLayout::GetPadFirstID(pad));
    return S_OK;
}

// Succeeds only for an id owned by a zone and gives the first id of the module that holds the
// zone. For other ids it returns false and leaves parentID unchanged.
bool LRootModuleEngine::GetOwnerParentFirstParamID(int32_t id, int32_t& parentID)
{
    const NB::RCPtr<IZone> zone = NB::RCPtr<IZone>::CastFrom(mRootModule->FindModuleForParam(id));
    if (!zone)
        return false;
    const NB::RCPtr<LParameterizedModule> parent = zone->GetParent();
    if (!parent)
        return false;
    parentID = parent->GetFirstParamID();
    return true;
}

int32_t LRootModuleEngine::GetFirstParamID() const
{
    // Without a root module the id space is taken to start at 0, so callers that compute offsets
    // need no check of their own.
    return mRootModule ? mRootModule->GetFirstParamID() : 0;
}

int32_t LRootModuleEngine::ConvertPeakDbToGain(float peakDb, uint16_t& gain)
{
    // A level that is no number (a failed analysis) leaves the sample as it is rather than letting a
    // conversion of NaN decide the gain.
    if (std::isnan(peakDb))
    {
        gain = static_cast<uint16_t>(kUnityGain);
        return S_OK;
    }
    // Each 20 dB below full scale multiplies the gain by ten: a peak of 0 dB gives 64, -20 dB
    // gives 640, and +20 dB gives 6.4, rounded to 6. Silence, at minus infinity, makes the divisor
    // 0 and x infinite, which the cap turns into 65535.
    double x = kUnityGain / std::pow(10.0, static_cast<double>(peakDb) / 20.0);
    if (x > kMaxGain)
        x = kMaxGain;
    // Adding 0.5 before the cast rounds to nearest: -6 dB gives about 127.7 and so 128. At the
    // cap, 65535.5 is cut back to 65535 and does not overflow.
    gain = static_cast<uint16_t>(x + 0.5);
    return S_OK;
}
