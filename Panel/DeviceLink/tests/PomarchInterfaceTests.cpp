// The library binding, through the real library boundary: the stand-in Pomarch.dll built beside this
// program, called with the C calling convention through the resolved entry points. The simulated
// module's own behaviour (what it answers, its callback lists, concurrent calls) is checked here too.

#include "Panel/DeviceLink/PomarchInterface.h"
#include "SimulatorHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using NB::ParamDescriptor;
using NB::PomarchInterface;
using NB::Variant;


// The value lists the library hands to its callback, copied as the editor copies them.
class LCollector
{
public:
    // The context is the pointer given to ConnectDevice and is used without a null check, so it
    // must be a live collector whenever a list is delivered.
    static void POMARCH_CALL Callback(void* context, int32_t, const NBVariantData* values)
    {
        auto* collector = static_cast<LCollector*>(context);
        // Lists arrive on the module's own thread while the test reads them, so both sides take
        // this lock.
        std::lock_guard<std::mutex> lock(collector->mLock);
        // The list is stored before the callback returns, so the test can inspect it later without
        // relying on the library's data.
        collector->mLists.emplace_back(*Variant::FromAbiView(values));
        collector->mChanged.notify_all();
    }

    // Waits until a list holds a record of id; false after the time-out.
    bool WaitForID(int32_t id, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        // The condition is tested before the first wait, so a record that arrived earlier counts
        // at once. It also means that waiting for an id seen earlier in the same test does not
        // wait for a new one.
        return mChanged.wait_for(lock, timeout,
                                 [&]
                                 {
                                     for (const NB::ParamValues& list : mLists)
                                         for (int32_t i = 0; i < list.GetCount(); ++i)
                                             if (IDAt(list, i) == id)
                                                 return true;
                                     return false;
                                 });
    }

    // Returns a snapshot. The callback can go on adding lists while the test walks the copy, but
    // two calls may give different results unless the module is idle.
    std::vector<NB::ParamValues> Lists()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mLists;
    }

    // The id starts at -1, so a GetAt that leaves it untouched would come back as -1.
    static int32_t IDAt(const NB::ParamValues& list, int32_t index)
    {
        Variant value;
        Variant qualifier;
        int32_t id = -1;
        list.GetAt(index, value, id, qualifier);
        return id;
    }

    static Variant ValueAt(const NB::ParamValues& list, int32_t index)
    {
        Variant value;
        Variant qualifier;
        int32_t id = -1;
        list.GetAt(index, value, id, qualifier);
        return value;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<NB::ParamValues> mLists;
};

// A variant whose owned storage comes from its own counting AllocateData, to see that the library fills
// out-values through the caller's operation table.
class LCountingVariant : public Variant
{
public:
    // Passes its own operation table to the base, so code that fills this variant through the
    // table reaches the counting functions.
    LCountingVariant() : Variant(&kCountingOps) {}
    // Clearing here gives the storage back when the object goes out of scope, so a test can check
    // the releases right after the block.
    ~LCountingVariant() { Clear(); }

    // Shared by all instances and not reset between tests, so compare the difference from a value
    // read beforehand, not the total.
    static std::atomic<int> sAllocations;
    static std::atomic<int> sReleases;

private:
    static void* NB_VARIANT_CALL CountingAllocate(NBVariantData* self, uint32_t n)
    {
        // Counts first and then hands over to the base operation, so the storage itself is handled
        // as in a plain variant.
        ++sAllocations;
        return OpAllocateData(self, n);
    }
    static int32_t NB_VARIANT_CALL CountingFree(NBVariantData* self, void* data)
    {
        ++sReleases;
        return OpFreeData(self, data);
    }
    // The table is filled by position, so its entries must keep the field order of NBVariantOps.
    // The last two slots, allocate and free, are the ones replaced; the others are the base
    // operations.
    static const NBVariantOps kCountingOps;
};

std::atomic<int> LCountingVariant::sAllocations{0};
std::atomic<int> LCountingVariant::sReleases{0};
// clang-format off
const NBVariantOps LCountingVariant::kCountingOps = {
    &OpDestroy, &OpToBool, &OpToUInt8, &OpToInt16, &OpToInt32, &OpToInt64, &OpToInt8, &OpToUInt16,
    &OpToUInt32, &OpToUInt64, &OpToFloat, &OpToDouble, &OpGetDataPtr, &OpGetWritableDataPtr, &OpGetString,
    &CountingAllocate, &CountingFree};

// Every operation of the binding, called once with harmless arguments; each answers a result.
std::vector<std::function<HRESULT(PomarchInterface&)>> EveryOperation()
{
    // Static because the returned functions use both objects after this call has ended. Objects
    // with static storage need no capture.
    static const Variant device;
    static const ParamDescriptor descriptor(kAmplifierLevel);
    // Each function makes its own out-values, so the list can be run again on another binding.
    // IsDeviceConnected is absent because it answers yes or no instead of a result; the tests
    // check it separately. The connect entry passes a null context, which the callback could not
    // handle, so use the list with bindings that cannot connect.
    return {
        [](PomarchInterface& b) { return b.FindDevices(0, 0, 0); },
        [](PomarchInterface& b) { Variant list; return b.FindRemoteDevices(nullptr, 0, &list, 1); },
        [](PomarchInterface& b) { return b.ConnectDevice(&device, &LCollector::Callback, nullptr); },
        [](PomarchInterface& b) { NB::ParamRanges r; return b.RequestParamRanges(&device, &r); },
        [](PomarchInterface& b) { NB::ParamDescriptors d; return b.RequestParamValues(&device, &d); },
        [](PomarchInterface& b) { return b.RequestParamValue(&device, &descriptor); },
        [](PomarchInterface& b) { return b.GetParamRanges(&device, 0, 0); },
        [](PomarchInterface& b) { return b.GetParamValues(&device, 0, 0); },
        [](PomarchInterface& b) { Variant v; return b.GetParamValue(&device, &descriptor, &v); },
        [](PomarchInterface& b) { Variant v(uint8_t(1)); return b.SetParamValue(&device, &descriptor, &v); },
        [](PomarchInterface& b) { NB::ParamValues v; return b.SetParamValues(&device, &v); },
        [](PomarchInterface& b) { return b.DisconnectDevice(&device); },
        [](PomarchInterface& b) { uint8_t info[POMARCH_DEVICE_INFO_SIZE]; return b.GetDeviceInfo(&device, info); },
    };
}

// Each test declares its binding as a local, so the binding is destroyed before the collector that
// the callback writes to. The simulator handle comes first and is destroyed last.
class PomarchInterfaceTest : public testing::Test
{
protected:
    LSimulatorHandle mModule;
    LCollector mCollector;
    // A default-constructed variant selects the local module; ConnectsOnlyThePluggedInLocalModule
    // shows another value being refused.
    const Variant mLocalDevice;
};
// clang-format on

TEST_F(PomarchInterfaceTest, WithoutTheLibraryEveryOperationAnswersMinusOne)
{
    const LEmptyFolder empty;
    // clang-format off
    const std::wstring paths[] = {
        empty.GetPath() + L"Pomarch.dll",   // the program's folder without the library
        ProgramFolder() + L"Pomarch2.dll",  // a wrong name
        L"Pomarch.dll",                     // not a full path: never searched for
        L"",
    };
    // clang-format on
    for (const std::wstring& path : paths)
    {
        PomarchInterface binding(path.c_str());
        EXPECT_FALSE(binding.IsLoaded());
        // The calls are made although loading failed. Each operation has to answer -1 by itself,
        // so callers need not ask IsLoaded first.
        for (const auto& operation : EveryOperation())
            EXPECT_EQ(-1, operation(binding));
        EXPECT_FALSE(binding.IsDeviceConnected(0));
    }
}

TEST_F(PomarchInterfaceTest, ALibraryWithoutTheEntryPointsAnswersMinusOne)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // A library that comes with Windows: it loads, but has none of the entry points the binding
    // looks for.
    const std::wstring foreign = std::wstring(system) + L"\\version.dll";
    {
        PomarchInterface binding(foreign.c_str());
        // IsLoaded tells that the library was loaded, not that its entry points were found. That
        // is why the operations are tried as well.
        ASSERT_TRUE(binding.IsLoaded());
        for (const auto& operation : EveryOperation())
            EXPECT_EQ(-1, operation(binding));
        EXPECT_FALSE(binding.IsDeviceConnected(0));
    } // unloaded without a release call, which it lacks
}

TEST_F(PomarchInterfaceTest, LoadsTheLibraryBesideTheProgram)
{
    PomarchInterface binding;
    ASSERT_TRUE(binding.IsLoaded());
    EXPECT_EQ(0, binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector));
    // The count comes from the module, so it shows that the connect really crossed the library
    // boundary.
    EXPECT_EQ(1, mModule.Count(KSIM_COUNT_CONNECTS));
}

TEST_F(PomarchInterfaceTest, ReportsTheConnectionAsTheLibraryDoes)
{
    PomarchInterface binding;
    EXPECT_FALSE(binding.IsDeviceConnected(0));
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    EXPECT_TRUE(binding.IsDeviceConnected(0));
    // Connecting the local module affects index 0 alone.
    EXPECT_FALSE(binding.IsDeviceConnected(1));
    binding.DisconnectDevice(&mLocalDevice);
    EXPECT_FALSE(binding.IsDeviceConnected(0));
}

TEST_F(PomarchInterfaceTest, ConnectsOnlyThePluggedInLocalModule)
{
    PomarchInterface binding;
    const Variant foreignDevice(int32_t(5));
    EXPECT_LT(binding.ConnectDevice(&foreignDevice, &LCollector::Callback, &mCollector), 0);
    // The module is unplugged and plugged in again under the same binding, so the last connect
    // also shows that earlier refusals do not stand in the way.
    mModule.Unplug();
    EXPECT_LT(binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector), 0);
    mModule.Plug();
    EXPECT_EQ(0, binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector));
}

TEST_F(PomarchInterfaceTest, RefusesValueCallsUntilConnected)
{
    PomarchInterface binding;
    const ParamDescriptor level(kAmplifierLevel);
    // The right type for the level, so a refusal can only come from the missing connection.
    Variant value(uint8_t(91));
    NB::ParamRanges ranges;
    // A range is a first id and a count, so this one covers ids 0 to 35309.
    const NB::ParamRange all{0, 35310};
    ranges.Set(&all, 1);
    EXPECT_LT(binding.SetParamValue(&mLocalDevice, &level, &value), 0);
    EXPECT_LT(binding.GetParamValue(&mLocalDevice, &level, &value), 0);
    EXPECT_LT(binding.RequestParamRanges(&mLocalDevice, &ranges), 0);
    // Peek reads the module directly and works without a connection. The level still has its
    // starting value of 90, so the refused set stored nothing.
    EXPECT_EQ(Variant(uint8_t(90)), mModule.Peek(kAmplifierLevel));
}

TEST_F(PomarchInterfaceTest, FillsOutValuesThroughTheCallersOwnStorage)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    const int allocationsBefore = LCountingVariant::sAllocations;
    const int releasesBefore = LCountingVariant::sReleases;
    struct NameCase
    {
        int32_t mID;
        const char* mText;
    };
    for (const NameCase& name : {NameCase{-9, "Quorel"}, NameCase{-10, "Kestro"}})
    {
        // Made anew in each round, so its storage is released before the counts are compared.
        LCountingVariant value;
        const ParamDescriptor descriptor(name.mID);
        EXPECT_EQ(0, binding.GetParamValue(&mLocalDevice, &descriptor, &value));
        EXPECT_EQ(uint32_t(NB::VariantTypeString), value.GetTypeCode());
        // The size includes the terminating zero: both texts have six letters, which gives 7.
        EXPECT_EQ(std::strlen(name.mText) + 1, value.GetSize());
        EXPECT_STREQ(name.mText, value.GetString());
    }
    // Two names are read, so exactly one allocation and one release are expected for each.
    EXPECT_EQ(allocationsBefore + 2, LCountingVariant::sAllocations);
    EXPECT_EQ(releasesBefore + 2, LCountingVariant::sReleases);
}

TEST_F(PomarchInterfaceTest, StoresWhatIsSetAndRefusesAnotherType)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    const ParamDescriptor level(kAmplifierLevel);
    Variant value(uint8_t(91));
    EXPECT_EQ(0, binding.SetParamValue(&mLocalDevice, &level, &value));
    Variant read;
    EXPECT_EQ(0, binding.GetParamValue(&mLocalDevice, &level, &read));
    EXPECT_EQ(value, read);
    EXPECT_EQ(value, mModule.Peek(kAmplifierLevel));

    // The number would fit the level, but the type is signed 32-bit where the module holds
    // unsigned 8-bit. The module refuses it instead of converting.
    Variant wrongType(int32_t(92));
    EXPECT_EQ(E_INVALIDARG, binding.SetParamValue(&mLocalDevice, &level, &wrongType));
    // The first id past the end, as the ids run from 0 to 35309.
    const ParamDescriptor outside(35310);
    EXPECT_EQ(E_INVALIDARG, binding.SetParamValue(&mLocalDevice, &outside, &value));
    // Neither refused set has changed the stored 91.
    EXPECT_EQ(value, mModule.Peek(kAmplifierLevel));
}

TEST_F(PomarchInterfaceTest, RequestsOneValueAsAOneRecordList)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    const ParamDescriptor block(-8);
    EXPECT_EQ(0, binding.RequestParamValue(&mLocalDevice, &block));
    // The request returns before its answer is delivered, so the lists are complete only once the
    // module is idle.
    ASSERT_TRUE(mModule.WaitIdle());
    const std::vector<NB::ParamValues> lists = mCollector.Lists();
    ASSERT_EQ(1u, lists.size());
    // A single value comes alone, without the -2 record that closes a range request.
    ASSERT_EQ(1, lists[0].GetCount());
    EXPECT_EQ(-8, LCollector::IDAt(lists[0], 0));
    EXPECT_EQ(uint32_t(NB::VariantTypeBlob), LCollector::ValueAt(lists[0], 0).GetTypeCode());
}

TEST_F(PomarchInterfaceTest, ABrokenModuleRefusesReadsOrAnswersThemWithAValueOfTheTestsChoosing)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    const ParamDescriptor level(kAmplifierLevel);
    const ParamDescriptor block(-8);
    NB::ParamRanges ranges;
    // Two ids, beginning with the level, so the level is the first record of the answer.
    const NB::ParamRange range{kAmplifierLevel, 2};
    ranges.Set(&range, 1);

    // Refused: every read fails and nothing is handed over; a set still works.
    ASSERT_EQ(0, mModule.SetReadFault(KSIM_READS_REFUSED));
    Variant read;
    EXPECT_LT(binding.RequestParamRanges(&mLocalDevice, &ranges), 0);
    EXPECT_LT(binding.RequestParamValue(&mLocalDevice, &block), 0);
    EXPECT_LT(binding.GetParamValue(&mLocalDevice, &level, &read), 0);
    Variant set(uint8_t(91));
    EXPECT_EQ(0, binding.SetParamValue(&mLocalDevice, &level, &set));
    // Without this wait, an empty collection could just mean that an answer was still on its way.
    ASSERT_TRUE(mModule.WaitIdle());
    EXPECT_TRUE(mCollector.Lists().empty());

    // Out of range: a read carries the chosen value for the level; the module holds its own, and a
    // change made on the module is reported as it is.
    const Variant outside(uint16_t(300));
    ASSERT_EQ(0, mModule.SetReadFault(KSIM_READS_OUT_OF_RANGE, kAmplifierLevel, outside));
    EXPECT_EQ(0, binding.GetParamValue(&mLocalDevice, &level, &read));
    EXPECT_EQ(outside, read);
    EXPECT_EQ(0, binding.RequestParamRanges(&mLocalDevice, &ranges));
    ASSERT_TRUE(mModule.WaitIdle());
    ASSERT_FALSE(mCollector.Lists().empty());
    EXPECT_EQ(kAmplifierLevel, LCollector::IDAt(mCollector.Lists()[0], 0));
    EXPECT_EQ(outside, LCollector::ValueAt(mCollector.Lists()[0], 0));
    // The fault changes what reads answer, not what is stored: the 91 set while reads were refused
    // is still there.
    EXPECT_EQ(Variant(uint8_t(91)), mModule.Peek(kAmplifierLevel));
    ASSERT_EQ(0, mModule.Turn(kAmplifierLevel, Variant(uint8_t(92))));
    ASSERT_TRUE(mModule.WaitIdle());
    // The module is idle, so the last list is the one from the turn. It carries 92 although reads
    // still answer 300.
    EXPECT_EQ(Variant(uint8_t(92)), LCollector::ValueAt(mCollector.Lists().back(), 0));

    // Unknown faults and ids are refused; answered again, a read gives what the module holds.
    EXPECT_EQ(E_INVALIDARG, mModule.SetReadFault(static_cast<KSimReadFault>(7)));
    // An id one past the end is refused here just as it is when setting a value.
    EXPECT_EQ(E_INVALIDARG, mModule.SetReadFault(KSIM_READS_OUT_OF_RANGE, 35310, outside));
    ASSERT_EQ(0, mModule.SetReadFault(KSIM_READS_ANSWERED));
    EXPECT_EQ(0, binding.GetParamValue(&mLocalDevice, &level, &read));
    // The module gives its own value again, here the 92 from the turn.
    EXPECT_EQ(Variant(uint8_t(92)), read);
}

TEST_F(PomarchInterfaceTest, DeliversARangeInOrderAndThenTheReadyFlag)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    NB::ParamRanges ranges;
    // First id 30 and 1100 values, so the last id is 30 + 1100 - 1 = 1129.
    const NB::ParamRange range{30, 1100};
    ranges.Set(&range, 1);
    EXPECT_EQ(0, binding.RequestParamRanges(&mLocalDevice, &ranges));
    ASSERT_TRUE(mModule.WaitIdle());

    // The ids of all lists are joined into one sequence, because the test fixes their order and
    // not how the module divides them into lists.
    std::vector<int32_t> ids;
    for (const NB::ParamValues& list : mCollector.Lists())
        for (int32_t i = 0; i < list.GetCount(); ++i)
            ids.push_back(LCollector::IDAt(list, i));
    std::vector<int32_t> expected;
    for (int32_t id = 30; id < 1130; ++id)
        expected.push_back(id);
    // The closing record comes once, after the last value, and its value is true.
    expected.push_back(-2);
    EXPECT_EQ(expected, ids);
    // Copied, because Lists returns a temporary snapshot.
    const NB::ParamValues last = mCollector.Lists().back();
    EXPECT_EQ(Variant(true), LCollector::ValueAt(last, last.GetCount() - 1));
}

TEST_F(PomarchInterfaceTest, SendsTurnedValuesInTheRecordFormat)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    // 90 is also the level an untouched module holds, so a turn is reported even when the value
    // stays the same.
    EXPECT_EQ(0, mModule.Turn(kAmplifierLevel, Variant(uint8_t(90))));
    ASSERT_TRUE(mCollector.WaitForID(kAmplifierLevel));
    // One record: value unsigned 8-bit 90, id 40, empty qualifier; 53 bytes.
    const uint8_t expected[53] = {0x35, 0, 0, 0, 1, 0, 0, 0, 0x10, 0, 0, 0,                // the record
                                  0x0D, 0, 0, 0, 1, 0, 0, 0, 3,    0, 0, 0, 0x5A,          // value
                                  0x10, 0, 0, 0, 1, 0, 0, 0, 6,    0, 0, 0, 0x28, 0, 0, 0, // id
                                  0x0C, 0, 0, 0, 1, 0, 0, 0, 0,    0, 0, 0};               // qualifier
    const NB::ParamValues list = mCollector.Lists().at(0);
    uint32_t size = 0;
    const void* data = list.GetDataPtr(size);
    // Stops the test on a wrong size, so the comparison below cannot read past a shorter list. The
    // labelled parts add up to 12 + 13 + 16 + 12 = 53 bytes.
    ASSERT_EQ(sizeof(expected), size);
    EXPECT_EQ(0, std::memcmp(expected, data, size));
}

TEST_F(PomarchInterfaceTest, ReportsWhatTheEditorSetsBackWhileEchoing)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    // These two functions are looked up by name in the simulator, so both pointers are checked
    // before they are called.
    const auto setEcho = mModule.Find<KSIM_SetEchoEditsFn>("KSIM_SetEchoEdits");
    const auto deliveryTimes = mModule.Find<KSIM_GetDeliveryTimesFn>("KSIM_GetDeliveryTimes");
    ASSERT_TRUE(setEcho != nullptr && deliveryTimes != nullptr);
    // The times start at -1 so that the 0 expected below must have been written by the call.
    int64_t first = -1;
    int64_t began = -1;
    int64_t last = -1;
    EXPECT_EQ(0, deliveryTimes(&first, &began, &last));
    EXPECT_EQ(0, first); // nothing delivered since the connect
    const ParamDescriptor level(kAmplifierLevel);

    // Off after a reset: a set is stored and nothing comes back.
    Variant quiet(uint8_t(93));
    EXPECT_EQ(0, binding.SetParamValue(&mLocalDevice, &level, &quiet));
    ASSERT_TRUE(mModule.WaitIdle());
    EXPECT_TRUE(mCollector.Lists().empty());

    // On: the module reports the value it stored, from its own thread, as a one-record list.
    EXPECT_EQ(0, setEcho(1));
    Variant value(uint8_t(91));
    EXPECT_EQ(0, binding.SetParamValue(&mLocalDevice, &level, &value));
    ASSERT_TRUE(mCollector.WaitForID(kAmplifierLevel));
    // The quiet set delivered nothing, so the echo is the first list.
    const NB::ParamValues echo = mCollector.Lists().at(0);
    ASSERT_EQ(1, echo.GetCount());
    EXPECT_EQ(value, LCollector::ValueAt(echo, 0));
    // WaitForID can return while the callback is still running, so the delivery must be over
    // before its times are read.
    ASSERT_TRUE(mModule.WaitIdle());
    EXPECT_EQ(0, deliveryTimes(&first, &began, &last));
    EXPECT_LT(0, first);
    EXPECT_LE(first, began);
    EXPECT_LE(began, last);
    // A refused set is not reported.
    Variant wrongType(int32_t(92));
    EXPECT_EQ(E_INVALIDARG, binding.SetParamValue(&mLocalDevice, &level, &wrongType));
    ASSERT_TRUE(mModule.WaitIdle());
    // Still just the one echo from before.
    EXPECT_EQ(1u, mCollector.Lists().size());
    EXPECT_EQ(E_POINTER, deliveryTimes(nullptr, &began, &last));
}

TEST_F(PomarchInterfaceTest, TellsWhetherTheModuleIsPluggedIn)
{
    PomarchInterface binding;
    uint8_t info[POMARCH_DEVICE_INFO_SIZE] = {};
    EXPECT_EQ(0, binding.GetDeviceInfo(&mLocalDevice, info));
    EXPECT_EQ(1, info[POMARCH_DEVICE_CONNECTED_FLAG_OFFSET]);
    mModule.Unplug();
    // The call succeeds with the module unplugged and needs no connection. Presence is told by the
    // flag byte, not by the result.
    EXPECT_EQ(0, binding.GetDeviceInfo(&mLocalDevice, info));
    EXPECT_EQ(0, info[POMARCH_DEVICE_CONNECTED_FLAG_OFFSET]);
    Variant devices;
    EXPECT_EQ(0, binding.FindRemoteDevices(nullptr, 0, &devices, 1));
    // Finding no device counts as success with an empty array, not as a failure.
    EXPECT_EQ(0, devices.GetArrayCount());
}

TEST_F(PomarchInterfaceTest, AcceptsCallsFromSeveralThreadsAtOnce)
{
    PomarchInterface binding;
    binding.ConnectDevice(&mLocalDevice, &LCollector::Callback, &mCollector);
    // While the module streams every value to the callback, four threads set and read the amplifier
    // levels of their own pads (positions 40 + 49k and 57 + 49k) and the module's knobs turn others.
    NB::ParamRanges ranges;
    const NB::ParamRange all{0, 35310};
    ranges.Set(&all, 1);
    // The lists are still being delivered when the threads start, so their calls overlap with the
    // stream.
    binding.RequestParamRanges(&mLocalDevice, &ranges);
    const int kThreads = 4;
    const int kRounds = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop changes it. The rest is captured
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    // Each thread takes every fourth pad. Thread 1 has pads 1, 5, 9, 13, 17 and
                    // 21, whose ids run 89, 285 and so on. No two threads write the same id, so a
                    // read must return what its own thread has just set.
                    for (int k = t; k < 24; k += kThreads)
                    {
                        const ParamDescriptor level(40 + 49 * k);
                        const Variant value{uint8_t(round)};
                        Variant read;
                        if (binding.SetParamValue(&mLocalDevice, &level, &value) != 0 ||
                            binding.GetParamValue(&mLocalDevice, &level, &read) != 0 || read != value)
                            ++failures;
                    }
                    // Ids 57, 106, 155 and 204. They differ from the levels set above, since 57 -
                    // 40 = 17 is not a multiple of 49, so the turns cannot disturb the comparison.
                    mModule.Turn(57 + 49 * t, Variant(uint8_t(round)));
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The threads only count failures, and the result is checked once after they have ended.
    EXPECT_EQ(0, failures);
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(Variant(uint8_t(kRounds - 1)), mModule.Peek(40 + 49 * k)) << k;
    ASSERT_TRUE(mModule.WaitIdle());
    // 4 threads, 50 rounds and 24 / 4 = 6 pads each make 1200 sets. The turns are not among them.
    EXPECT_EQ(kThreads * kRounds * 24 / kThreads, mModule.Count(KSIM_COUNT_SETS));
}

} // namespace
