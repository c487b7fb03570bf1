// The root module: its store, report and send rules, the special ids, batches from the device, the
// connect sequence and the offline flag, against a scripted device link that logs every call.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

std::string Event(const char* what, int32_t id) { return std::string(what) + " " + std::to_string(id); }

// Answers as configured and logs every call in order. Echo hands the record to the receiver at once,
// as the real link does.
class LScriptedLink : public IDeviceCommunicationLink
{
public:
    explicit LScriptedLink(Log& log) : mLog(log) {}

    HRESULT ConnectDevice(const NB::Variant&) override
    {
        mLog.push_back("connect");
        // A failed connect also clears an earlier connection; a positive result counts as success.
        mConnected = mConnectResult >= 0;
        return mConnectResult;
    }
    HRESULT DisconnectDevice() override
    {
        mLog.push_back("disconnect");
        mConnected = false;
        return 0;
    }
    bool HasDeviceID() override { return mConnected; }
    HRESULT RequestParamRanges(const NB::ParamRanges& ranges) override
    {
        NB::ParamRange range;
        ranges.GetAt(0, range);
        mLog.push_back("ranges " + std::to_string(ranges.GetCount()) + " " + std::to_string(range.mFirstID) +
                       " " + std::to_string(range.mCount));
        return mRangesResult;
    }
    HRESULT RequestParamValue(const NB::ParamDescriptor& descriptor) override
    {
        mLog.push_back(Event("request", descriptor.mID));
        return mRequestResult;
    }
    HRESULT SetParamValue(const NB::ParamDescriptor& descriptor, const NB::Variant&) override
    {
        mLog.push_back(Event("send", descriptor.mID));
        return mSetResult;
    }
    HRESULT GetParamValue(const NB::ParamDescriptor& descriptor, NB::Variant& value) override
    {
        mLog.push_back(Event("get", descriptor.mID));
        value = mGetAnswer;
        return kGetResult;
    }
    bool Echo(int64_t value) override
    {
        mLog.push_back("echo");
        if (mReceiver == nullptr)
            return false;
        // The receiver gets the value together with the connection state, as the array [value,
        // connected], before Echo returns.
        NB::Variant pair[2] = {NB::Variant(value), NB::Variant(mConnected)};
        NB::Variant echoed;
        echoed.SetArray(pair, 2);
        NB::ParamValues values;
        values.Set(NB::ParamDescriptor(LRootModule::kIDEcho), echoed);
        mReceiver->OnParamValues(values);
        return true;
    }
    void SetReceiver(DeviceCommunicationReceiver* receiver) override
    {
        mLog.push_back(receiver != nullptr ? "receiver set" : "receiver cleared");
        mReceiver = receiver;
    }
    void SetDeliveryEnabled(bool enabled) override
    {
        mLog.push_back(enabled ? "delivery on" : "delivery off");
    }
    HRESULT Start() override
    {
        mLog.push_back("start");
        return 0;
    }

    // A success code other than 0, so a test can tell that the root hands the link's result
    // through.
    static constexpr HRESULT kGetResult = 7;
    Log& mLog;
    HRESULT mConnectResult = 0;
    HRESULT mSetResult = 0;
    HRESULT mRangesResult = 0;
    HRESULT mRequestResult = 0;
    // Starts true, so a root built online has its device without a ConnectDevice call.
    bool mConnected = true;
    NB::Variant mGetAnswer;
    DeviceCommunicationReceiver* mReceiver = nullptr;
};

class RootModuleTest : public testing::Test
{
protected:
    // Builds a fresh root, link and cache and drops the log entries of the start-up, so a test
    // sees its own calls alone. On a second call in one test, the replaced root logs its shutdown
    // before the clear as well. mReported is not cleared.
    void Build(bool offline, int32_t firstParamID = 0)
    {
        mRoot = LRootModule::Create(offline);
        mLink = NB::RCPtr<LScriptedLink>(new LScriptedLink(mLog));
        mCache = NB::RCPtr<LParamCache>(new LParamCache(kParamSpaceSize));
        EXPECT_EQ(0, mRoot->Initialize(&Report, this, mCache, mLink, firstParamID));
        mLog.clear();
    }

    // Logs every change of a report; "reports N" marks a report of several (a batch from the device).
    static int32_t Report(void* context, NB::Array<NB::ParamValue>* changes)
    {
        auto* test = static_cast<RootModuleTest*>(context);
        // The root must not call with an empty report.
        EXPECT_LT(0, changes->GetCount());
        if (changes->GetCount() > 1)
            test->mLog.push_back(Event("reports", changes->GetCount()));
        for (int i = 0; i < changes->GetCount(); ++i)
        {
            const NB::ParamValue& change = changes->ElementAt(i);
            test->mLog.push_back(Event("report", change.mDescriptor.mID));
            test->mReported.push_back(change);
        }
        return 0;
    }

    // Ignores the result, so a refused read shows up as an empty value. The id includes the first
    // param id.
    NB::Variant Get(int32_t id)
    {
        NB::Variant value;
        mRoot->GetParamValue(NB::ParamDescriptor(id), value);
        return value;
    }

    // Asks the cache directly, without the root. Positions count from 0 whatever the first param
    // id is.
    NB::Variant Cached(int32_t position)
    {
        NB::Variant value;
        mCache->GetValue(NB::ParamDescriptor(position), value);
        return value;
    }

    // SetFromArray refuses an empty array, so records must hold at least one entry for the list to
    // contain anything.
    static NB::ParamValues Batch(const std::vector<NB::ParamValue>& records)
    {
        NB::ParamValues values;
        values.SetFromArray(records.data(), static_cast<int32_t>(records.size()));
        return values;
    }

    // Declared first and so destroyed last: the link writes to it, and the root still makes link
    // calls while it is being destroyed.
    Log mLog;
    std::vector<NB::ParamValue> mReported;
    NB::RCPtr<LRootModule> mRoot;
    NB::RCPtr<LScriptedLink> mLink;
    NB::RCPtr<LParamCache> mCache;
};

TEST_F(RootModuleTest, RegistersAsReceiverAndReadsTheModelDefaults)
{
    // Built by hand, as Build would clear the log that is checked here. The receiver is set before
    // delivery is switched on and the link is started.
    mRoot = LRootModule::Create(false);
    mLink = NB::RCPtr<LScriptedLink>(new LScriptedLink(mLog));
    mCache = NB::RCPtr<LParamCache>(new LParamCache(kParamSpaceSize));
    mRoot->Initialize(&Report, this, mCache, mLink, 0);
    EXPECT_EQ((Log{"receiver set", "delivery on", "start"}), mLog);
    EXPECT_TRUE(mReported.empty());
    EXPECT_EQ(NB::Variant(uint8_t(99)), Get(0));  // the kit's level
    EXPECT_EQ(NB::Variant(uint8_t(90)), Get(40)); // the level of pad 1's first layer
    // The defaults are also in the cache, not merely in the module's answer.
    EXPECT_EQ(NB::Variant(uint8_t(90)), Cached(40));
}

TEST_F(RootModuleTest, PlacesTheSpaceAtItsFirstParamID)
{
    Build(false, 1000);
    EXPECT_EQ(NB::Variant(uint8_t(99)), Get(1000));
    EXPECT_EQ(NB::Variant(uint8_t(90)), Get(1040));
    // Ids outside are shifted by 1000 and cache positions are not: 1040 - 1000 = 40. Report and
    // send use the outer id.
    mRoot->SetParamValue(NB::ParamDescriptor(1040), NB::Variant(uint8_t(91)));
    EXPECT_EQ(NB::Variant(uint8_t(91)), Cached(40));
    EXPECT_EQ((Log{"report 1040", "send 1040"}), mLog);
}

TEST_F(RootModuleTest, StoresAndReportsAChangeBeforeSendingIt)
{
    Build(false);
    EXPECT_EQ(0, mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(91))));
    EXPECT_EQ((Log{"report 40", "send 40"}), mLog);
    EXPECT_EQ(NB::Variant(uint8_t(91)), mReported.at(0).mValue);
    EXPECT_EQ(NB::Variant(uint8_t(91)), Get(40));
}

TEST_F(RootModuleTest, SendsUnchangedAndEmptyValuesWithoutStoringOrReporting)
{
    Build(false);
    // 90 equals the default and so is no change, and an empty variant has nothing to store; both
    // still reach the link.
    mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(90)));
    mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant());
    EXPECT_EQ((Log{"send 40", "send 40"}), mLog);
    EXPECT_EQ(NB::Variant(uint8_t(90)), Get(40));
}

TEST_F(RootModuleTest, HandsTheLinksResultBack)
{
    Build(false);
    // 3 is a success code other than 0; it comes back unchanged and keeps the root online.
    mLink->mSetResult = 3;
    EXPECT_EQ(3, mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(1))));
    EXPECT_FALSE(mRoot->IsOffline());
}

TEST_F(RootModuleTest, SendsSpecialIdsWithoutStoringThem)
{
    Build(false);
    // Three negative ids and 35310, the first id past the space. None has a place in the store, so
    // sending leaves one log entry and no report.
    for (int32_t id : {-130, -3, -8, 35310})
    {
        mLog.clear();
        mRoot->SetParamValue(NB::ParamDescriptor(id), NB::Variant(uint8_t(1)));
        EXPECT_EQ(Log{Event("send", id)}, mLog) << id;
    }
}

TEST_F(RootModuleTest, EchoesThroughTheLinkAndReportsTheEcho)
{
    Build(false);
    // The id -4 selects Echo and not SetParamValue on the link. The link answers at once through
    // OnParamValues, which reports [7, true], so the report is logged before this call returns.
    EXPECT_EQ(0, mRoot->SetParamValue(NB::ParamDescriptor(-4), NB::Variant(int64_t(7))));
    EXPECT_EQ((Log{"echo", "report -4"}), mLog);
    NB::Variant first;
    NB::Variant second;
    mReported.at(0).mValue.GetArrayElement(0, first);
    mReported.at(0).mValue.GetArrayElement(1, second);
    EXPECT_EQ(NB::Variant(int64_t(7)), first);
    EXPECT_EQ(NB::Variant(true), second);
}

TEST_F(RootModuleTest, OfflineStoresAndReportsButNeverSends)
{
    Build(true);
    EXPECT_EQ(0, mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(91))));
    // Without a place in the store an offline write has no effect, which the result -1 tells the
    // caller.
    EXPECT_EQ(-1, mRoot->SetParamValue(NB::ParamDescriptor(-2), NB::Variant(true)));
    EXPECT_EQ(-1, mRoot->SetParamValue(NB::ParamDescriptor(35310), NB::Variant(uint8_t(1))));
    EXPECT_EQ((Log{"report 40"}), mLog);
    EXPECT_EQ(NB::Variant(uint8_t(91)), Get(40));
    // The echo still goes to the link.
    mLog.clear();
    EXPECT_EQ(0, mRoot->SetParamValue(NB::ParamDescriptor(-4), NB::Variant(int64_t(1))));
    EXPECT_EQ((Log{"echo", "report -4"}), mLog);
}

TEST_F(RootModuleTest, ReadsNegativeIdsFromTheLinkAndRefusesIdsNoModuleOwns)
{
    Build(false);
    mLink->mGetAnswer.SetString("Quorel");
    NB::Variant value;
    // A negative id is read from the link, and the link's own result 7 comes back with it.
    EXPECT_EQ(LScriptedLink::kGetResult, mRoot->GetParamValue(NB::ParamDescriptor(-9), value));
    EXPECT_EQ(std::string("Quorel"), value.GetString());
    value = NB::Variant(uint8_t(1));
    EXPECT_EQ(E_FAIL, mRoot->GetParamValue(NB::ParamDescriptor(35310), value));
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(RootModuleTest, OfflineReadsIdsNoModuleOwnsAsEmpty)
{
    Build(true);
    NB::Variant value(uint8_t(1));
    // Online the same read gives E_FAIL; offline it succeeds with an empty value.
    EXPECT_EQ(0, mRoot->GetParamValue(NB::ParamDescriptor(35310), value));
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(RootModuleTest, AppliesABatchFromTheDeviceInRecordOrder)
{
    Build(false);
    NB::Variant block;
    const uint8_t bytes[3] = {1, 2, 3};
    block.SetBlob(bytes, 3);
    // The value 77 replaces 90, and the special ids -2 and -8 are passed on as they come. The
    // record of 41 is dropped from the report, so the block is the third and last change.
    mRoot->OnParamValues(Batch({NB::ParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(77))),
                                NB::ParamValue(NB::ParamDescriptor(-2), NB::Variant(true)),
                                NB::ParamValue(NB::ParamDescriptor(-8), block),
                                NB::ParamValue(NB::ParamDescriptor(41), NB::Variant(int8_t(0)))}));
    // 41 (pan, signed 8-bit 0) is unchanged: neither stored again nor reported. Nothing goes back. The
    // batch's changes are reported in one call, in record order.
    EXPECT_EQ((Log{"reports 3", "report 40", "report -2", "report -8"}), mLog);
    EXPECT_EQ(NB::Variant(uint8_t(77)), Get(40));
    EXPECT_EQ(block, mReported.at(2).mValue);
}

// A scalar with its lowest bit flipped; other kinds as they are.
NB::Variant FlippedScalar(const NB::Variant& value)
{
    // Flipping bit 0 changes the value but keeps its type and width, so the parameter can hold the
    // result: 90 becomes 91, and 91 becomes 90 again. Other kinds come back equal, which the
    // caller uses to leave them out.
    const uint32_t code = value.GetTypeCode();
    if (code < NB::VariantTypeInt8 || code > NB::VariantTypeUInt64)
        return value;
    uint32_t size = 0;
    const void* data = value.GetDataPtr(size);
    uint8_t bytes[8] = {};
    std::memcpy(bytes, data, size);
    bytes[0] ^= 1;
    NB::Variant flipped;
    flipped.SetValue(code, bytes, size);
    return flipped;
}

TEST_F(RootModuleTest, RoutesEveryIdOfTheSpaceForwardsAndBackwards)
{
    // The module sends runs of consecutive ids that cross from one module to the next, from the kit
    // down to the last zone; a batch in the reverse order reaches every owner from the other side.
    Build(false);
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "backwards" : "forwards");
        std::vector<NB::ParamValue> records;
        std::vector<int32_t> changed;
        for (uint32_t i = 0; i < kParamSpaceSize; ++i)
        {
            // Backwards, i = 0 gives 35309 and the last i gives 0.
            const int32_t id = static_cast<int32_t>(reversed ? kParamSpaceSize - 1 - i : i);
            // The second pass starts from what the first one stored, so it flips the values back.
            const NB::Variant value = FlippedScalar(Get(id));
            records.emplace_back(NB::ParamDescriptor(id), value);
            // Values that could not be flipped are still sent, but must not appear in the report.
            if (value != Get(id))
                changed.push_back(id);
        }
        ASSERT_LT(30000u, changed.size()); // nearly every parameter is a scalar
        mLog.clear();
        mReported.clear();
        mRoot->OnParamValues(Batch(records));
        ASSERT_EQ(changed.size(), mReported.size());
        EXPECT_EQ(Event("reports", static_cast<int32_t>(changed.size())), mLog.at(0));
        for (size_t i = 0; i < changed.size(); ++i)
        {
            const int32_t id = changed[i];
            ASSERT_EQ(id, mReported[i].mDescriptor.mID);
            // Finds the record by id: backwards, id 40 is at 35310 - 1 - 40 = 35269.
            const size_t record = static_cast<size_t>(reversed ? kParamSpaceSize - 1 - id : id);
            ASSERT_EQ(records[record].mValue, mReported[i].mValue) << id;
            ASSERT_EQ(records[record].mValue, Cached(id)) << id;
        }
    }
}

TEST_F(RootModuleTest, ReportsARecordThatDoesNotDecodeAsIdMinusOne)
{
    Build(false);
    auto record = [](std::vector<NB::Variant> elements)
    {
        NB::Variant packed;
        packed.SetArray(elements.data(), static_cast<uint32_t>(elements.size()));
        return packed;
    };
    // clang-format off
    NB::Variant records[3] = {
        record({NB::Variant(uint8_t(77)), NB::Variant(int32_t(40)), NB::Variant()}),
        record({NB::Variant(uint8_t(1)), NB::Variant(int32_t(57))}),  // no qualifier: not a value record
        record({NB::Variant(uint8_t(7)), NB::Variant(int32_t(57)), NB::Variant()}),
    };
    // clang-format on
    NB::Variant list;
    list.SetArray(records, 3);
    // The middle record has two elements instead of three, so its id 57 is not used: it is
    // reported as -1 with an empty value. Its neighbours are applied, and the second 57 is stored
    // as 7.
    mRoot->OnParamValues(NB::ParamValues(list));
    EXPECT_EQ((Log{"reports 3", "report 40", "report -1", "report 57"}), mLog);
    EXPECT_TRUE(mReported.at(1).mValue.IsEmpty());
    EXPECT_EQ(NB::Variant(uint8_t(7)), Get(57));
}

TEST_F(RootModuleTest, ReportsButDoesNotStoreRecordsBeyondTheSpace)
{
    Build(false);
    // The batch path reports an id that has no place in the store, and the read below confirms
    // that nothing was kept.
    mRoot->OnParamValues(Batch({NB::ParamValue(NB::ParamDescriptor(35310), NB::Variant(uint8_t(5)))}));
    EXPECT_EQ((Log{"report 35310"}), mLog);
    NB::Variant value;
    EXPECT_EQ(E_FAIL, mRoot->GetParamValue(NB::ParamDescriptor(35310), value));
}

TEST_F(RootModuleTest, ConnectsAndRequestsEveryValueAndTheBlock)
{
    Build(false);
    mLink->mConnectResult = -1;
    // A connect starts with a disconnect. When the link refuses, no reads are requested, and the
    // root, online until now, goes offline.
    EXPECT_EQ(-1, mRoot->ConnectDevice(NB::Variant()));
    EXPECT_TRUE(mRoot->IsOffline());
    EXPECT_EQ((Log{"disconnect", "connect"}), mLog);

    mLog.clear();
    mLink->mConnectResult = 0;
    EXPECT_EQ(0, mRoot->ConnectDevice(NB::Variant()));
    EXPECT_FALSE(mRoot->IsOffline());
    // One range covers the whole space; the block with id -8 lies outside it and needs a request
    // of its own.
    EXPECT_EQ((Log{"disconnect", "connect", "ranges 1 0 35310", "request -8"}), mLog);
}

TEST_F(RootModuleTest, AConnectWhoseReadsTheModuleRefusesIsUndone)
{
    // A module that connects but answers a read with an error cannot be mirrored: the connect fails,
    // the link lets go of it, and the root stays offline.
    const struct
    {
        const char* name;
        HRESULT ranges;
        HRESULT request;
        Log log;
    } cases[] = {
        {"the ranges refused", E_FAIL, 0, {"disconnect", "connect", "ranges 1 0 35310", "disconnect"}},
        {"the block refused",
         0,
         E_ACCESSDENIED,
         {"disconnect", "connect", "ranges 1 0 35310", "request -8", "disconnect"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(false);
        mLink->mRangesResult = c.ranges;
        mLink->mRequestResult = c.request;
        // The first failing read decides the result. Refused ranges also end the sequence, so -8
        // is not requested then.
        EXPECT_EQ(c.ranges < 0 ? c.ranges : c.request, mRoot->ConnectDevice(NB::Variant()));
        EXPECT_TRUE(mRoot->IsOffline());
        EXPECT_EQ(c.log, mLog);
    }

    // Answered again: the next connect works.
    mLink->mRangesResult = 0;
    mLink->mRequestResult = 0;
    EXPECT_EQ(0, mRoot->ConnectDevice(NB::Variant()));
    EXPECT_FALSE(mRoot->IsOffline());
}

TEST_F(RootModuleTest, RefusesAValueFromTheDeviceItsParameterCannotHold)
{
    // 40 is the 8-bit amplifier level, 39 a layer's instrument path (a text), 1240 the velocity range
    // of zone 0 of sample slot 0 (two signed 8-bit elements). What they cannot hold is neither stored
    // nor reported; the last good value stays, and the records around it are applied.
    Build(false);
    // 21 is stored first so that the kept value differs from the default 90.
    mRoot->OnParamValues(Batch({NB::ParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(21)))}));
    NB::Variant pair;
    // 300 exceeds 127, the most a signed 8-bit element holds, so the pair is refused as a whole
    // although its first element fits.
    const NB::Variant tooWide[2] = {NB::Variant(int8_t(0)), NB::Variant(int32_t(300))};
    pair.SetArray(tooWide, 2);
    mLog.clear();
    // Taken in turn: 300 exceeds the 255 of an unsigned byte, a number is no text, the pair has a
    // bad element, and 12 fits in eight bits and is taken.
    mRoot->OnParamValues(Batch({NB::ParamValue(NB::ParamDescriptor(40), NB::Variant(uint16_t(300))),
                                NB::ParamValue(NB::ParamDescriptor(39), NB::Variant(uint8_t(1))),
                                NB::ParamValue(NB::ParamDescriptor(1240), pair),
                                NB::ParamValue(NB::ParamDescriptor(43), NB::Variant(uint16_t(12)))}));
    EXPECT_EQ((Log{"report 43"}), mLog) << "a wider value that fits is taken";
    EXPECT_EQ(NB::Variant(uint8_t(21)), Get(40));
    EXPECT_EQ(NB::VariantTypeString, Get(39).GetTypeCode());
    EXPECT_EQ(2, Get(1240).GetArrayCount());
    NB::Variant element;
    Get(1240).GetArrayElement(1, element);
    EXPECT_EQ(NB::Variant(int8_t(0)), element);
}

TEST_F(RootModuleTest, GoesOfflineWhenASendFailsBecauseTheDeviceIsGone)
{
    Build(false);
    // Stays a failure for the whole test; what changes is whether the link still has a device.
    mLink->mSetResult = E_FAIL;
    // A refusal while the device is there changes nothing.
    EXPECT_EQ(E_FAIL, mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(91))));
    EXPECT_FALSE(mRoot->IsOffline());
    // The device has gone: the value stays stored, the root goes offline and sends nothing more.
    mLink->mConnected = false;
    // HasDeviceID now answers false, which turns the same failed send from a refusal into a lost
    // device.
    EXPECT_EQ(E_FAIL, mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(92))));
    EXPECT_TRUE(mRoot->IsOffline());
    EXPECT_EQ(NB::Variant(uint8_t(92)), Get(40));
    mLog.clear();
    mRoot->SetParamValue(NB::ParamDescriptor(40), NB::Variant(uint8_t(93)));
    EXPECT_EQ((Log{"report 40"}), mLog);
}

TEST_F(RootModuleTest, StopsDeliveryAndDisconnectsWhenDestroyed)
{
    Build(false);
    // Stopping delivery can come before destruction; the destructor switches it off again and then
    // disconnects and clears the receiver.
    mRoot->StopReceiving();
    EXPECT_EQ((Log{"delivery off"}), mLog);
    mLog.clear();
    // The root's last reference goes here, while mLink keeps the link alive to log the calls.
    mRoot.Reset();
    EXPECT_EQ((Log{"delivery off", "disconnect", "receiver cleared"}), mLog);
}

} // namespace
