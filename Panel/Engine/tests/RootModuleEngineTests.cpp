// The engine against the simulated module: start-up, edits in both directions, unplug and replug,
// the state message, release with running threads, and the small computations of the id space.

#include "Panel/Engine/tests/EngineTestSupport.h"

#include "NBFramework/Utilities/Threads/Thread.h"
#include "Simulator/Pomarch/SimulatedPorts.h"

#include <cmath>
#include <limits>
#include <thread>

using namespace EngineTest;
using State = LRootModuleEngine::DeviceConnectionState;

namespace
{

// A value the simulated module accepts for id 40 (an unsigned byte, default 90).
constexpr int32_t kByteParam = 40;
// A second id beside 40, so a local edit and a change from the module can be told apart by the id
// in their announcements.
constexpr int32_t kOtherByteParam = 0; // the kit level, default 99

// Narrows a plain literal to an unsigned byte before the Variant is built, so the value carries
// the width the model declares for these ids and not that of an int.
NB::Variant Byte(uint8_t value) { return NB::Variant(value); }

using RootModuleEngineTest = EngineFixture;

// A worker that holds its thread until released, and checks on its way out that the engine it was
// started beside is still there.
class LHeldWorker : public NB::LThreadWorker
{
public:
    // Signals that the thread is inside the worker, then blocks until the test lets it go. The
    // wait is bounded, so a test that ends early without setting mRelease cannot hold the thread
    // for good.
    HRESULT Run(const ConstRCPtr<NB::LRefCountedObject>&) override
    {
        mStarted.Set();
        mRelease.Wait(60000);
        // Sampled as the last step before returning, because the tested promise is that the engine
        // outlives the whole run. Without a flag to look at, the result is false, so a forgotten
        // mDestroyed cannot pass as a live engine.
        mEngineAliveAtEnd = mDestroyed != nullptr && !mDestroyed->load();
        return S_OK;
    }
    NB::Event mStarted{false};
    NB::Event mRelease{false};
    // Borrowed from the fixture and read on the worker's thread, so it has to be set before the
    // worker is triggered. It may stay null where the engine's lifetime is not checked.
    std::atomic<bool>* mDestroyed = nullptr;
    // Atomic because the worker's thread writes it and the test's thread reads it.
    std::atomic<bool> mEngineAliveAtEnd{false};
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up

TEST_F(RootModuleEngineTest, StartUpConnectsAndPostsTheInitialValues)
{
    Start();
    EXPECT_TRUE(mEngine->GetConnection().IsConnected());
    EXPECT_FALSE(mEngine->IsModified());
    EXPECT_EQ(1, mSimulator.Count(KSIM_COUNT_CONNECTS));

    // Announcements are posted, not delivered within the call, so the queue is emptied before the
    // records are read.
    mRecorder->Drain();
    // The first announcement is one list of the kit's, the instrument's and its layer's values.
    const auto lists = mRecorder->Payloads<NB::LWrapper<NB::ParamValues>>(NID_PARAM_MODULE_STATE_CHANGE);
    // Both checks stop the test at once: front() of an empty vector is undefined, and the next
    // line dereferences the list.
    ASSERT_FALSE(lists.empty());
    ASSERT_TRUE(lists.front());
    EXPECT_EQ(LRootModuleEngine::kDisplayedParamCount, lists.front()->GetCount());
    EXPECT_TRUE(mRecorder->Announced(kOtherByteParam, Byte(99)));
    EXPECT_TRUE(mRecorder->Announced(kByteParam, Byte(90)));
    // Compares the whole history, so a second Connected posted during start-up would fail as well
    // as a missing one.
    EXPECT_EQ(std::vector<State>{State::Connected}, mRecorder->States());
}

// The engine is made but not initialized, and the request is handed to it directly instead of
// through the center. It still answers S_OK, yet no set reaches the module.
TEST_F(RootModuleEngineTest, NotificationsBeforeStartUpAreIgnored)
{
    mEngine = LTestEngine::Make();
    const auto request = ParamChangePair::Create(NB::ParamDescriptor(kByteParam), Byte(1));
    const RCPtr<NB::LNotificationDistributor> center = NB::GetApplicationNotificationCenter();
    EXPECT_EQ(S_OK, mEngine->ProcessNotification(
                        center, NB::LNotification::Create(NID_PARAM_MODULE_CHANGE_REQ, request)));
    EXPECT_EQ(0, mSimulator.Count(KSIM_COUNT_SETS));
}

TEST_F(RootModuleEngineTest, MissingLibraryStartsWithEditsRefused)
{
    LEmptyFolder noLibrary;
    mEngine = LTestEngine::Make();
    // The factory is replaced before Initialize so that start-up gets a link aimed at an empty
    // folder, where no Pomarch.dll can be found.
    mEngine->mLinkFactory = [&]
    {
        RCPtr<LDeviceCommunicationInterface> link(new LDeviceCommunicationInterface());
        link->Initialize((noLibrary.GetPath() + L"Pomarch.dll").c_str());
        return link;
    };
    // The MIDI port may be missing too without the library; either start-up result leaves the model.
    const HRESULT started = mEngine->Initialize(0);
    EXPECT_TRUE(started == S_OK || started == LRootModuleEngine::kMidiPortMissing) << std::hex << started;
    EXPECT_FALSE(mEngine->GetConnection().IsConnected());
    // With no module the edit is turned down before it touches the model: the cached value stays
    // at the default 90 and the modified flag stays off.
    EXPECT_EQ(E_FAIL, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), Byte(5)));
    EXPECT_EQ(Byte(90), Read(kByteParam));
    EXPECT_FALSE(mEngine->IsModified());
}

// ---------------------------------------------------------------------------------------------
// Edits, both ways

TEST_F(RootModuleEngineTest, AnEditReachesTheModuleWhileConnected)
{
    Start();
    // Draining before clearing matters. A start-up announcement still in the queue would otherwise
    // arrive after Clear and be counted as the result of the edit.
    mRecorder->Drain();
    mRecorder->Clear();

    // A failed HRESULT is negative, so 0 <= result accepts any success code, not just S_OK. The
    // same form is used for the other edits in these tests.
    EXPECT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), Byte(77)));
    EXPECT_TRUE(mEngine->IsModified());
    EXPECT_EQ(Byte(77), mSimulator.Peek(kByteParam));
    EXPECT_EQ(Byte(77), Read(kByteParam));
    mRecorder->Drain();
    // An exact count: one edit gives one notification, with no echo when the module holds the new
    // value.
    EXPECT_EQ(1, mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE));
    EXPECT_TRUE(mRecorder->Announced(kByteParam, Byte(77)));
}

TEST_F(RootModuleEngineTest, AnEqualValueIsSentButNotAnnounced)
{
    Start();
    mRecorder->Drain();
    mRecorder->Clear();
    // Start-up may have sent sets of its own, so the check below is relative to this count.
    const int32_t setsBefore = mSimulator.Count(KSIM_COUNT_SETS);

    // 90 is already the default. The edit still goes to the module and marks the kit modified;
    // only the announcement depends on the value being different.
    EXPECT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), Byte(90)));
    EXPECT_TRUE(mEngine->IsModified());
    EXPECT_EQ(setsBefore + 1, mSimulator.Count(KSIM_COUNT_SETS));
    mRecorder->Drain();
    EXPECT_EQ(0, mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE));
}

// A panel may write a parameter in another width than the model declares: the module and the cache
// see the declared width, so the same number written again in either width is no change.
TEST_F(RootModuleEngineTest, AnEditTakesTheDeclaredWidthOfItsParameter)
{
    Start();
    mRecorder->Drain();
    mRecorder->Clear();

    // The signed byte -1 has the bits 0xFF, which read as the declared unsigned byte are 255. The
    // conversion has to come before the send and the store, since both are checked for 255.
    EXPECT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), NB::Variant(int8_t(-1))));
    EXPECT_EQ(Byte(255), mSimulator.Peek(kByteParam));
    EXPECT_EQ(Byte(255), Read(kByteParam));
    mRecorder->Drain();
    EXPECT_TRUE(mRecorder->Announced(kByteParam, Byte(255)));
    mRecorder->Clear();

    // The cache now holds 255, and both of these writes become 255 before the comparison.
    // Comparing the raw -1 with 255 would announce a change that did not happen.
    EXPECT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), Byte(255)));
    EXPECT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), NB::Variant(int8_t(-1))));
    mRecorder->Drain();
    EXPECT_EQ(0, mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE));
}

TEST_F(RootModuleEngineTest, AnEditIsRefusedWhileUnplugged)
{
    Start();
    mRecorder->Drain();
    mRecorder->Clear();
    mSimulator.Unplug();

    // At once, before the loop has looked: nothing is stored, sent or announced.
    EXPECT_EQ(E_FAIL, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), Byte(33)));
    EXPECT_EQ(Byte(90), Read(kByteParam));
    EXPECT_EQ(Byte(90), mSimulator.Peek(kByteParam));
    EXPECT_FALSE(mEngine->IsModified());
    EXPECT_FALSE(mEngine->GetConnection().IsConnected());
    // The refusal or the loop, whichever saw the module gone first, announces it; the loop may have
    // changed the state a moment before its notification is queued.
    ASSERT_TRUE(WaitForState(State::NotConnected));
    EXPECT_FALSE(mRecorder->Announced(kByteParam, Byte(33)));
    // A single entry: when the refusal and the loop both notice the missing module, the later one
    // must not post the state again.
    EXPECT_EQ(std::vector<State>{State::NotConnected}, mRecorder->States());
}

TEST_F(RootModuleEngineTest, AChangeRequestNotificationIsAppliedWhileConnected)
{
    Start();
    // Both requests are queued before the drain. The one with the wrong payload comes second, so
    // the module still holding 12 also shows that it did not disturb the applied value.
    NB::GetApplicationNotificationCenter()->CreateAndPost(
        NID_PARAM_MODULE_CHANGE_REQ, ParamChangePair::Create(NB::ParamDescriptor(kByteParam), Byte(12)));
    // A payload of another kind is ignored.
    NB::GetApplicationNotificationCenter()->CreateAndPost(NID_PARAM_MODULE_CHANGE_REQ,
                                                          NB::LHolder<unsigned>::Create(3u));
    mRecorder->Drain();
    EXPECT_EQ(Byte(12), mSimulator.Peek(kByteParam));
}

TEST_F(RootModuleEngineTest, AValueTurnedOnTheModuleArrivesAsAStateChange)
{
    Start();
    ASSERT_EQ(S_OK, mSimulator.Turn(kByteParam, Byte(21)));
    // Draining would not be enough here: the engine's loop first has to pick the change up from
    // the module, so the recorder is watched until the announcement comes.
    EXPECT_TRUE(mRecorder->WaitUntil([&] { return mRecorder->Announced(kByteParam, Byte(21)); }));
    EXPECT_EQ(Byte(21), Read(kByteParam));
}

TEST_F(RootModuleEngineTest, AModuleChangeIsAnnouncedWhileLocalChangesAreSuppressed)
{
    Start();
    mRecorder->Drain();
    mRecorder->Clear();
    LRootModuleEngineTestAccess::SetSuppress(*mEngine, true);

    // The local edit goes first on purpose. Once the later module change has been heard, an
    // announcement of the edit would have had its chance to arrive, so its absence is not just a
    // matter of timing.
    EXPECT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(kOtherByteParam), Byte(50)));
    ASSERT_EQ(S_OK, mSimulator.Turn(kByteParam, Byte(22)));
    // Kept in a local so that suppression is switched off again before the results are judged.
    const bool heard = mRecorder->WaitUntil([&] { return mRecorder->Announced(kByteParam, Byte(22)); });
    LRootModuleEngineTestAccess::SetSuppress(*mEngine, false);

    EXPECT_TRUE(heard);
    EXPECT_FALSE(mRecorder->Announced(kOtherByteParam, Byte(50)));
}

TEST_F(RootModuleEngineTest, UnplugAndReplugChangeTheStateAndPostIt)
{
    Start();
    mRecorder->Drain();
    mRecorder->Clear();

    mSimulator.Unplug();
    // The loop must be seen to notice the loss before the module is plugged in again; a quick
    // unplug and plug could otherwise pass between two of its looks.
    ASSERT_TRUE(WaitForState(State::NotConnected));
    EXPECT_FALSE(mEngine->GetConnection().IsConnected());

    mSimulator.Plug();
    ASSERT_TRUE(WaitForState(State::Connected));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<State>{State::NotConnected, State::Connected}), mRecorder->States());
    // A posted state alone does not prove the link works again, so an edit is sent through the
    // restored connection.
    EXPECT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), Byte(61)));
    EXPECT_EQ(Byte(61), mSimulator.Peek(kByteParam));
}

TEST_F(RootModuleEngineTest, AModuleThatAppearsAfterStartUpIsConnected)
{
    mSimulator.Unplug();
    // Start-up succeeds with no module present; the connection is then made by the running loop,
    // without a second Initialize.
    Start();
    EXPECT_FALSE(mEngine->GetConnection().IsConnected());
    mSimulator.Plug();
    EXPECT_TRUE(WaitForState(State::Connected));
}

// ---------------------------------------------------------------------------------------------
// Requests and bulk operations

TEST_F(RootModuleEngineTest, RequestsAnnounceOnePairEachOrOneList)
{
    Start();
    mRecorder->Drain();
    struct Case
    {
        int32_t count;
        int pairs;
        int lists;
    };
    // Up to two values go out as single pairs, three or more as one list, and none at all gives no
    // notification. The second check below counts every notification: 2 ids give 2 + 0 = 2, while
    // 3 ids give 0 + 1 = 1, so pairs sent in addition to a list would be caught.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {50, 0, 1}};
    for (const Case& c : cases)
    {
        mRecorder->Clear();
        mEngine->RequestParamValues(NB::ParamDescriptors(NB::ParamRange{0, c.count}));
        mRecorder->Drain();
        EXPECT_EQ(c.pairs, mRecorder->CountPayloads<ParamChangePair>(NID_PARAM_MODULE_STATE_CHANGE))
            << c.count;
        EXPECT_EQ(c.pairs + c.lists, mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE)) << c.count;
    }
    mRecorder->Clear();
    mEngine->RequestParamValues(NB::ParamDescriptors(NB::Variant(uint8_t(3)))); // not a list
    mRecorder->Drain();
    EXPECT_EQ(0, mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE));
}

TEST_F(RootModuleEngineTest, ResetKitPutsBackTheDefaultsAndClearsTheModifiedFlag)
{
    Start();
    // Makes the flag and the value differ from the defaults first; otherwise the checks after the
    // reset would hold even if it did nothing.
    mEngine->SetParamValue(NB::ParamDescriptor(kByteParam), Byte(3));
    ASSERT_TRUE(mEngine->IsModified());
    mEngine->ResetKit();
    EXPECT_FALSE(mEngine->IsModified());
    EXPECT_EQ(Byte(90), Read(kByteParam));
    // The reset has to reach the module too, not only the cache. No drain is needed, since the
    // values are in place when ResetKit returns.
    EXPECT_EQ(Byte(90), mSimulator.Peek(kByteParam));
}

TEST_F(RootModuleEngineTest, ResetInstrumentEmptiesEverySlotAndPutsBackTheLayer)
{
    Start();
    const int32_t layerID = LRootModuleEngine::kInstrumentLayerFirst + 1;
    const NB::Variant layerDefault = Read(layerID);
    // First id of the last zone in the last slot: six strides to slot 6, past the slot's own
    // values, then 255 zones on. A reset that stopped one slot or one zone short would leave this
    // path behind.
    const int32_t lastZone = LRootModuleEngine::kSampleSlotFirst + LRootModuleEngine::kSampleSlotStride * 6 +
                             LRootModuleEngine::kSampleSlotOwnCount +
                             LRootModuleEngine::kZoneParamCount * 255;
    NB::Variant path;
    path.SetString("Kick.wav");
    ASSERT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(lastZone), path));
    // Flipping the lowest bit of the first byte gives a different value of the same type and size
    // without knowing the layer parameter's kind; a first byte of 90 would become 91.
    NB::Variant changed = layerDefault;
    uint32_t size = 0;
    if (auto* bytes = static_cast<uint8_t*>(changed.GetWritableDataPtr(size)); bytes != nullptr && size > 0)
        bytes[0] ^= 1;
    // Guards the case where no bytes could be written, and also one where the copy shared its
    // bytes with layerDefault. In either case the edit below would change nothing and the reset
    // would prove nothing.
    ASSERT_NE(layerDefault, changed);
    ASSERT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(layerID), changed));

    mEngine->ResetInstrument();
    EXPECT_FALSE(mEngine->IsModified());
    EXPECT_EQ(layerDefault, Read(layerID));
    EXPECT_EQ(1u, Read(lastZone).GetSize()); // the empty text
    EXPECT_EQ(layerDefault, mSimulator.Peek(layerID));
}

TEST_F(RootModuleEngineTest, ClearedSlotHasNoZonesOfAnyRange)
{
    Start();
    const int32_t slot = 2;
    // First id of zone 5 in slot 2. The zone's ids follow from here, with the path at offset 0 and
    // the velocity range at offset 2.
    const int32_t zone = LRootModuleEngine::kSampleSlotFirst + LRootModuleEngine::kSampleSlotStride * slot +
                         LRootModuleEngine::kSampleSlotOwnCount + LRootModuleEngine::kZoneParamCount * 5;
    NB::Variant path;
    path.SetString("Drums\\Snare.wav");
    NB::Variant range[2] = {Byte(10), Byte(20)};
    NB::Variant rangeValue;
    rangeValue.SetArray(range, 2);
    ASSERT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(zone), path));
    ASSERT_LE(0, mEngine->SetParamValue(NB::ParamDescriptor(zone + 2), rangeValue));

    NB::Array<int32_t> zones;
    EXPECT_EQ(S_OK, mEngine->FindZonesByVelocityRange(slot, 10, 20, zones));
    ASSERT_EQ(1, zones.GetCount());
    // The search reports a zone by its first id, not by the id of the range that matched.
    EXPECT_EQ(zone, zones[0]);
    int32_t parent = -1;
    // Any id inside a zone leads back to the first id of its slot. Here zone + 7, less the 7, the
    // five zones before it and the slot's own values, gives the start of slot 2.
    EXPECT_TRUE(mEngine->GetOwnerParentFirstParamID(zone + 7, parent));
    EXPECT_EQ(zone - LRootModuleEngine::kSampleSlotOwnCount - LRootModuleEngine::kZoneParamCount * 5, parent);

    mRecorder->Drain();
    mRecorder->Clear();
    mEngine->ClearSampleSlot(slot);
    // The array still holds the earlier hit, so a count of 0 also shows that a successful search
    // empties its output first.
    EXPECT_EQ(S_OK, mEngine->FindZonesByVelocityRange(slot, 10, 20, zones));
    EXPECT_EQ(0, zones.GetCount());
    const NB::Variant cleared = Read(zone);
    // Clearing leaves a one-byte text, not a Variant without a type, so readers of the path still
    // find a string.
    EXPECT_EQ(uint32_t(NB::VariantTypeString), cleared.GetTypeCode());
    EXPECT_EQ(1u, cleared.GetSize());
    // Only the path change is announced; the reset of the zone's other values is not.
    mRecorder->Drain();
    EXPECT_EQ(1, mRecorder->Count(NID_PARAM_MODULE_STATE_CHANGE));

    // A marker to show that a failed search leaves the caller's array alone. Slots run from 0 to
    // 6, so 7 is refused before anything is emptied.
    zones.Append(99);
    EXPECT_EQ(E_FAIL, mEngine->FindZonesByVelocityRange(7, 10, 20, zones));
    EXPECT_EQ(1, zones.GetCount());
    mEngine->ClearSampleSlot(7); // ignored
}

// The ids follow 38 + 49 * pad: pad 1 gives 87 and pad 23 gives 38 + 1127 = 1165. The pad must be
// checked before the arithmetic, because 0xFFFFFFFF would wrap to -11; on failure the caller's id
// keeps its old value, here -5.
TEST(RootModuleEngineIds, KitInstrumentFirstIdsFollowThePads)
{
    const struct
    {
        uint32_t pad;
        HRESULT result;
        int32_t id;
    } cases[] = {{0, S_OK, 38}, {1, S_OK, 87}, {23, S_OK, 1165}, {24, E_FAIL, -5}, {0xFFFFFFFF, E_FAIL, -5}};
    for (const auto& c : cases)
    {
        int32_t id = -5;
        EXPECT_EQ(c.result, LRootModuleEngine::GetKitInstrumentFirstParamID(c.pad, id)) << c.pad;
        EXPECT_EQ(c.id, id) << c.pad;
    }
}

// The expected gains follow 64 * 10^(-dB / 20), so a louder peak gives a smaller gain: -20 dB
// gives 640 and 6 dB about 32.1, cut to 32. At -100 dB the result would be 6400000, so it is held
// at 65535; converting such a float straight to 16 bits would be undefined. Not-a-number counts as
// 0 dB.
TEST(RootModuleEngineIds, PeakLevelsBecomeGains)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float db;
        uint16_t gain;
    } cases[] = {{0.0f, 64},         {-20.0f, 640}, {6.0f, 32}, {-100.0f, 65535},
                 {-infinity, 65535}, {infinity, 0}, {nan, 64}};
    for (const auto& c : cases)
    {
        // Starts at a value no case expects, so an output left unwritten is noticed.
        uint16_t gain = 1;
        EXPECT_EQ(0, LRootModuleEngine::ConvertPeakDbToGain(c.db, gain)) << c.db;
        EXPECT_EQ(c.gain, gain) << c.db;
    }
}

// ---------------------------------------------------------------------------------------------
// Shut-down, exit and release

TEST_F(RootModuleEngineTest, ShutdownSendsTheFinalStateMessage)
{
    Start();
    const auto clear = mSimulator.Find<KSIM_ClearReceivedMessagesFn>("KSIM_ClearReceivedMessages");
    const auto count = mSimulator.Find<KSIM_GetReceivedMessageCountFn>("KSIM_GetReceivedMessageCount");
    const auto read = mSimulator.Find<KSIM_GetReceivedMessageFn>("KSIM_GetReceivedMessage");
    const auto wait = mSimulator.Find<KSIM_WaitForReceivedMessagesFn>("KSIM_WaitForReceivedMessages");
    // The functions are looked up by name at run time, so each pointer is checked before the first
    // call.
    ASSERT_TRUE(clear && count && read && wait);
    // Messages received during start-up are dropped here, otherwise the wait below could be
    // satisfied without the shut-down sending anything.
    clear();

    EXPECT_LE(0, mEngine->Shutdown());
    ASSERT_EQ(0, wait(1, NBTest::kWaitMs));
    // Flags 1 0 0 0 1 1 1 1: flag 2 off and flag 6 on.
    const uint8_t expected[] = {0xF0, 0x00, 0x00, 0x0E, 0x48, 0x0E, 0x31, 0x03, 0x01, 0xF7};
    uint8_t message[32] = {};
    // Only the last message counts, whatever else the shut-down sends before it.
    const int32_t last = count() - 1;
    // The buffer is larger than the ten expected bytes, so a longer message shows up as a
    // different length instead of being cut to fit. A wrong length ends the test before the bytes
    // are compared.
    ASSERT_EQ(int32_t(sizeof(expected)), read(last, message, sizeof(message)));
    EXPECT_EQ(0, memcmp(expected, message, sizeof(expected)));
}

TEST_F(RootModuleEngineTest, CanExitOnlyWhileNoImportRuns)
{
    Start();
    RCPtr<LHeldWorker> worker(new LHeldWorker());
    ASSERT_EQ(S_OK, LRootModuleEngineTestAccess::ImportThreader(*mEngine).Trigger(worker, nullptr, 0));
    // Trigger returning does not mean the thread has reached the worker. Waiting for its signal
    // makes the CanExit check independent of scheduling.
    ASSERT_EQ(WAIT_OBJECT_0, worker->mStarted.Wait(NBTest::kWaitMs));
    EXPECT_FALSE(mEngine->CanExit());
    worker->mRelease.Set();
    // The import ends on its own thread some time after the release, so CanExit is asked
    // repeatedly.
    EXPECT_TRUE(NBTest::WaitUntil([&] { return mEngine->CanExit(); }));
}

TEST_F(RootModuleEngineTest, ReleaseDuringAnImportWaitsForItBeforeTheEngineGoes)
{
    Start();
    RCPtr<LHeldWorker> worker(new LHeldWorker());
    // Set before Trigger, because the worker reads the pointer from its own thread.
    worker->mDestroyed = &mDestroyed;
    ASSERT_EQ(S_OK, LRootModuleEngineTestAccess::ImportThreader(*mEngine).Trigger(worker, nullptr, 0));
    ASSERT_EQ(WAIT_OBJECT_0, worker->mStarted.Wait(NBTest::kWaitMs));

    mEngine->Shutdown();
    // Dropping the last reference blocks until the import is over, and only this test can end the
    // import, so the release needs a thread of its own. Moving mEngine leaves the fixture without
    // a reference; mutable lets the lambda reset the captured one.
    std::thread releaser([engine = std::move(mEngine)]() mutable { engine.Reset(); });
    // The release has begun once the engine is no longer handed out.
    ASSERT_TRUE(NBTest::WaitUntil([] { return !LRootModuleEngine::GetInstance(); }));
    EXPECT_FALSE(mDestroyed.load());
    worker->mRelease.Set();
    // Joining makes sure that the release has run to its end before the two flags are read.
    releaser.join();
    EXPECT_TRUE(worker->mEngineAliveAtEnd.load());
    EXPECT_TRUE(mDestroyed.load());
}

TEST_F(RootModuleEngineTest, ReleaseWhilePollingEndsTheLoopAndDestroysTheEngine)
{
    Start();
    ASSERT_TRUE(LRootModuleEngineTestAccess::PollingThreader(*mEngine).IsBusy());
    mEngine->Shutdown();
    // Here the release can stay on this thread, since the loop ends without help from the test.
    // Reset returns only after the engine is destroyed, so the flag is read without waiting.
    mEngine.Reset();
    EXPECT_TRUE(mDestroyed.load());
    EXPECT_FALSE(LRootModuleEngine::GetInstance());
}

TEST_F(RootModuleEngineTest, GetInstanceAsksTheHostWhenOneIsRegistered)
{
    Start();
    EXPECT_EQ(mEngine.Get(), static_cast<LTestEngine*>(LRootModuleEngine::GetInstance().Get()));
    EXPECT_TRUE(LRootModuleEngine::GetKestroDevice());
    LRecordingHost host;
    // Declared after the host, so the registration ends before the host itself goes.
    CHostScope scope(&host);
    // A registered host is the only source: its empty answer is returned even though an engine is
    // still alive.
    EXPECT_FALSE(LRootModuleEngine::GetInstance());
    EXPECT_FALSE(LRootModuleEngine::GetKestroDevice());
    host.mEngine = mEngine;
    EXPECT_TRUE(LRootModuleEngine::GetInstance());
    // Gives up the host's reference, leaving the engine to the fixture's own.
    host.mEngine.Reset();
}
