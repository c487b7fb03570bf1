// The whole tree: building, placing, routing an id to its owner, child getters and walks, and the
// interface classes' work through getters alone (as the editor's mirror panels use them).

#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Counts module itself plus everything below it. A slot whose getter gives null adds nothing, so a
// missing child shows as a smaller total.
uint32_t CountModules(LParameterizedModule& module)
{
    uint32_t count = 1;
    for (const ChildSlot& slot : module.GetDescription().mChildren)
    {
        for (uint32_t i = 0; i < slot.mCount; ++i)
        {
            if (const ModulePtr child = slot.mGet(module, i))
                count += CountModules(*child);
        }
    }
    return count;
}

// first becomes the root's first id and shifts the ids of the whole tree; with the default 0, ids
// equal positions.
NB::RCPtr<LTestRoot> PlacedRoot(int32_t first = 0)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    root->Place(first);
    return root;
}

} // namespace

TEST(ModuleTree, CreateBuildsTheWholeSubtreeUnplaced)
{
    const NB::RCPtr<LInstrument> instrument = LInstrument::Create();
    // The instrument, its layer with 5 children, and 7 multi-samples with 256 zones each: 1 + 6 +
    // 7 * 257 = 1806.
    EXPECT_EQ(CountModules(*instrument), 1806u);
    EXPECT_EQ(instrument->GetFirstParamID(), 0);
    EXPECT_FALSE(instrument->GetParent());
    // The kit, its MIDI settings, reverb, 2 delays and compressor make 6; each of the 24 pads adds
    // 14 (itself, 2 layers of 6 modules, settings), so 6 + 336 = 342. The device adds itself to
    // both parts: 1 + 342 + 1806 = 2149.
    EXPECT_EQ(CountModules(*LKit::Create()), 342u);
    EXPECT_EQ(CountModules(*LDevice::Create()), 2149u);
    EXPECT_EQ(CountModules(*LAmplifier::Create()), 1u);
}

TEST(ModuleTree, PlacingFromTheRootGivesEachModuleItsFirstIdAndIndex)
{
    const NB::RCPtr<LTestRoot> root = PlacedRoot();
    const NB::RCPtr<IKit> kit = root->mDevice->GetKit();
    const NB::RCPtr<IInstrument> instrument = root->mDevice->GetInstrument();
    struct Case
    {
        const char* mWhat;
        ModulePtr mModule;
        int32_t mFirst;
        uint32_t mIndex;
    };
    // A first id is the parent's first id plus its own parameter count plus the spans before the
    // child. Pad 23 is 38 + 23 * 49 = 1165; multi-sample 6 is 1234 + 6 * 4868 = 30442, and its
    // zone 255 is 30442 + 4 + 255 * 19 = 35291. The index counts within one slot, so the settings
    // have index 0 under pad 23 too.
    const Case cases[] = {
        {"device", root->mDevice, 0, 0},
        {"kit", kit, 0, 0},
        {"kit MIDI settings", kit->GetKitMidiSettings(), 2, 0},
        {"reverb", kit->GetReverb(), 6, 0},
        {"delay 0", kit->GetDelay(0), 10, 0},
        {"delay 1", kit->GetDelay(1), 20, 1},
        {"compressor", kit->GetCompressor(), 30, 0},
        {"pad 0", kit->GetKitInstrument(0), 38, 0},
        {"pad 0 layer 1", kit->GetKitInstrument(0)->GetLayer(0), 39, 0},
        {"pad 0 layer 2", kit->GetKitInstrument(0)->GetLayer(1), 56, 1},
        {"pad 0 settings", kit->GetKitInstrument(0)->GetInstrumentSettings(), 73, 0},
        {"pad 0 layer 2 looped", kit->GetKitInstrument(0)->GetLayer(1)->GetLooped(), 72, 0},
        {"pad 23", kit->GetKitInstrument(23), 1165, 23},
        {"pad 23 settings", kit->GetKitInstrument(23)->GetInstrumentSettings(), 1200, 0},
        {"instrument", instrument, 1214, 0},
        {"default layer", instrument->GetLayer(), 1217, 0},
        {"default layer tone", instrument->GetLayer()->GetTone(), 1223, 0},
        {"multi-sample 0", instrument->GetMSample(0), 1234, 0},
        {"multi-sample 0 zone 0", instrument->GetMSample(0)->GetZone(0), 1238, 0},
        {"multi-sample 0 zone 255", instrument->GetMSample(0)->GetZone(255), 6083, 255},
        {"multi-sample 1", instrument->GetMSample(1), 6102, 1},
        {"multi-sample 6", instrument->GetMSample(6), 30442, 6},
        {"multi-sample 6 zone 255", instrument->GetMSample(6)->GetZone(255), 35291, 255},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.mModule) << c.mWhat;
        EXPECT_EQ(c.mModule->GetFirstParamID(), c.mFirst) << c.mWhat;
        EXPECT_EQ(c.mModule->GetIndex(), c.mIndex) << c.mWhat;
    }
    EXPECT_EQ(kit->GetKitInstrument(23)->GetFirstParamID() + 49 - 1, 1213);
    EXPECT_EQ(instrument->GetLayer()->GetParent(), instrument);
}

TEST(ModuleTree, FindsTheOwnerOfAnIdByWalkingDownByOffset)
{
    const NB::RCPtr<LTestRoot> root = PlacedRoot();
    const ModulePtr device = root->mDevice;
    const ModulePtr kit = root->mDevice->GetKit();
    const ModulePtr pad0 = root->mDevice->GetKit()->GetKitInstrument(0);
    const ModulePtr instrument = root->mDevice->GetInstrument();
    // Each row names the module asked, the id, and the owner expected as class and first id; a
    // null owner means the id must be refused.
    struct Case
    {
        ModulePtr mAsked;
        int32_t mID;
        const ModuleDescription* mOwner;
        int32_t mOwnerFirst;
    };
    // Many rows sit on block edges. Id 1 is the kit's last own parameter and 2 the first of its
    // MIDI settings; 19 ends delay 0 and 20 starts delay 1; 55 ends pad 0's first layer and 56
    // starts the second. A module asked for an id just outside its span, such as pad 0 for 37 or
    // 87, answers null even though a sibling owns that id.
    const Case cases[] = {
        {kit, 0, &kKitDescription, 0},
        {kit, 1, &kKitDescription, 0},
        {kit, 2, &kKitMidiSettingsDescription, 2},
        {kit, 5, &kKitMidiSettingsDescription, 2},
        {kit, 9, &kReverbDescription, 6},
        {kit, 19, &kDelayDescription, 10},
        {kit, 20, &kDelayDescription, 20},
        {kit, 37, &kCompressorDescription, 30},
        {kit, 40, &kAmplifierDescription, 40},
        {kit, 86, &kInstrumentSettingsDescription, 73},
        {kit, 87, &kKitInstrumentDescription, 87},
        {kit, 1213, &kInstrumentSettingsDescription, 1200},
        {kit, 1214, nullptr, 0},
        {pad0, 38, &kKitInstrumentDescription, 38},
        {pad0, 39, &kLayerDescription, 39},
        {pad0, 55, &kLoopedDescription, 55},
        {pad0, 56, &kLayerDescription, 56},
        {pad0, 72, &kLoopedDescription, 72},
        {pad0, 73, &kInstrumentSettingsDescription, 73},
        {pad0, 86, &kInstrumentSettingsDescription, 73},
        {pad0, 87, nullptr, 0},
        {pad0, 37, nullptr, 0},
        {device, 1214, &kInstrumentDescription, 1214},
        {device, 35310, nullptr, 0},
        {instrument, 1216, &kInstrumentDescription, 1214},
        {instrument, 1217, &kLayerDescription, 1217},
        {instrument, 1233, &kLoopedDescription, 1233},
        {instrument, 1237, &kMSampleDescription, 1234},
        {instrument, 1256, &kZoneDescription, 1238},
        {instrument, 6102, &kMSampleDescription, 6102},
        {instrument, 35309, &kZoneDescription, 35291},
        {instrument, 35310, nullptr, 0},
        {instrument, 1213, nullptr, 0},
        {root, 35310, nullptr, 0},
        {root, -1, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        const ModulePtr owner = c.mAsked->FindModuleForParam(c.mID);
        const std::string where =
            std::string(c.mAsked->GetDescription().mClassName) + " asked for " + std::to_string(c.mID);
        if (c.mOwner == nullptr)
        {
            EXPECT_FALSE(owner) << where;
            continue;
        }
        ASSERT_TRUE(owner) << where;
        EXPECT_EQ(&owner->GetDescription(), c.mOwner) << where;
        // The class alone would not do, since many modules share one description; the first id
        // tells which of them answered.
        EXPECT_EQ(owner->GetFirstParamID(), c.mOwnerFirst) << where;
        EXPECT_EQ(c.mAsked->GetModule(c.mID), owner) << where;
    }
    // A leaf answers itself whatever the id: its parent routes only its own ids to it.
    const ModulePtr zone = root->FindModuleForParam(1238);
    // Id 5 belongs to the kit's MIDI settings in this tree, yet the zone does not check it; a
    // caller that starts at a leaf has to check the range itself.
    EXPECT_EQ(zone->FindModuleForParam(5), zone);
}

TEST(ModuleTree, EveryIdOfTheSpaceRoutesToTheModuleWhoseBlockHoldsIt)
{
    // With the root away from 0, so that ids and positions differ.
    const int32_t first = 100000;
    const NB::RCPtr<LTestRoot> root = PlacedRoot(first);
    uint32_t owners = 0;
    // Compared only, never dereferenced; it marks where one owner's run of ids ends and the next
    // begins.
    const LParameterizedModule* last = nullptr;
    for (uint32_t p = 0; p < kParamSpaceSize; ++p)
    {
        const int32_t id = first + static_cast<int32_t>(p);
        const ModulePtr owner = root->FindModuleForParam(id);
        // The null test comes first, so the range tests can use owner. The range is the owner's
        // own parameters, not its span, which also covers its children.
        if (!owner || id < owner->GetFirstParamID() ||
            id >= owner->GetFirstParamID() + static_cast<int32_t>(owner->GetParamCount()))
        {
            ADD_FAILURE() << "position " << p;
            break;
        }
        // Counts changes of owner rather than distinct owners, so a module met again after another
        // one is counted twice and breaks the total below.
        if (owner.Get() != last)
            ++owners;
        last = owner.Get();
    }
    // Every module but the device owns parameters, each module one run of them.
    EXPECT_EQ(owners, 2149u - 1u);
    EXPECT_FALSE(root->FindModuleForParam(first - 1));
    EXPECT_FALSE(root->FindModuleForParam(first + static_cast<int32_t>(kParamSpaceSize)));
}

TEST(ModuleTree, GettersAnswerNullForAnIndexPastTheirChildren)
{
    const NB::RCPtr<LTestRoot> root = PlacedRoot();
    const NB::RCPtr<IKit> kit = root->mDevice->GetKit();
    const NB::RCPtr<IInstrument> instrument = root->mDevice->GetInstrument();
    EXPECT_FALSE(kit->GetDelay(2));
    EXPECT_FALSE(kit->GetKitInstrument(24));
    EXPECT_FALSE(kit->GetKitInstrument(0)->GetLayer(2));
    EXPECT_FALSE(instrument->GetMSample(7));
    // Read as signed numbers, this index and 0x80000000 are negative, so a bound check done on
    // int32_t would let them through.
    EXPECT_FALSE(instrument->GetMSample(0xFFFFFFFFu));
    EXPECT_FALSE(instrument->GetMSample(6)->GetZone(256));
    EXPECT_FALSE(instrument->GetMSample(6)->GetZone(0x80000000u));
    // Read-only forms give the same children.
    const IKit& constKit = *kit;
    EXPECT_EQ(constKit.GetKitInstrument(3), kit->GetKitInstrument(3));
    EXPECT_FALSE(constKit.GetDelay(2));
}

TEST(ModuleTree, EachGetterGivesAChildOfItsSlotsClass)
{
    const NB::RCPtr<LTestRoot> root = PlacedRoot();
    // A std::function, because the lambda has to name itself to recurse. An ASSERT inside returns
    // from the current call alone, so the callers go on with their remaining children.
    std::function<void(LParameterizedModule&)> check = [&](LParameterizedModule& module)
    {
        for (const ChildSlot& slot : module.GetDescription().mChildren)
        {
            for (uint32_t i = 0; i < slot.mCount; ++i)
            {
                const ModulePtr child = slot.mGet(module, i);
                ASSERT_TRUE(child) << module.GetDescription().mClassName << " " << slot.mName << " " << i;
                ASSERT_EQ(&child->GetDescription(), slot.mDescription) << slot.mName;
                ASSERT_EQ(child->GetParent().Get(), &module);
                check(*child);
            }
        }
    };
    check(*root);
}

// ---------------------------------------------------------------------------------------------
// A mirror layer as the editor's panels make them: its own getters, only an amplifier, and walks
// counted at the leaves.

namespace
{

// Overrides the walks without passing them on, so the counters show how often the layer's walk
// reached this child.
class LCountingAmplifier : public IAmplifier
{
public:
    void WalkChildrenA() override { ++mWalksA; }
    void WalkChildrenB() override { ++mWalksB; }
    int mWalksA = 0;
    int mWalksB = 0;
};

// Supplies nothing but the getters; placement, routing and walks come from the base, which has to
// cope with four null children.
class LMirrorLayer : public ILayer
{
public:
    using ILayer::GetAmplifier;
    using ILayer::GetLooped;
    using ILayer::GetTone;
    using ILayer::GetVelocityDynamics;
    using ILayer::GetVelocityRange;
    // Overriding one overload hides the base's others of the same name, so the using-declarations
    // above keep those callable on this class.
    NB::RCPtr<IAmplifier> GetAmplifier() override { return mAmplifier; }
    NB::RCPtr<ITone> GetTone() override { return nullptr; }
    NB::RCPtr<IVelocityDynamics> GetVelocityDynamics() override { return nullptr; }
    NB::RCPtr<IVelocityRange> GetVelocityRange() override { return nullptr; }
    NB::RCPtr<ILooped> GetLooped() override { return nullptr; }

    NB::RCPtr<LCountingAmplifier> mAmplifier = NB::RCPtr<LCountingAmplifier>(new LCountingAmplifier);
};

} // namespace

TEST(ModuleTree, InterfaceClassesWorkThroughTheGettersAndSkipMissingChildren)
{
    NB::RCPtr<LTestTop> top = LTestTop::Create(0);
    NB::RCPtr<LMirrorLayer> layer(new LMirrorLayer);
    // Places the layer by hand under top, like the second layer of pad 0: first id 56, index 1.
    // The call also places the children, so the amplifier lands at 57, after the layer's one own
    // parameter.
    layer->SetFirstParamID(top.Get(), 56, 1);
    EXPECT_EQ(layer->mAmplifier->GetFirstParamID(), 57);
    EXPECT_EQ(layer->mAmplifier->GetParent(), layer);

    EXPECT_EQ(layer->FindModuleForParam(56), layer);
    // 61 is the last of the amplifier's 5 ids, 57 to 61; the tone would start at 62, and the
    // layer's span of 17 ends at 72.
    EXPECT_EQ(layer->FindModuleForParam(61), layer->mAmplifier);
    EXPECT_FALSE(layer->FindModuleForParam(62)); // the tone is missing
    EXPECT_FALSE(layer->FindModuleForParam(73)); // past the layer

    layer->WalkChildrenA();
    layer->WalkChildrenA();
    layer->WalkChildrenB();
    EXPECT_EQ(layer->mAmplifier->mWalksA, 2);
    EXPECT_EQ(layer->mAmplifier->mWalksB, 1);
    // The base's rules for a panel: its default is empty and its own id goes up to the parent.
    EXPECT_TRUE(layer->GetParamValueDefault(56).IsEmpty());
    EXPECT_EQ(layer->SetParamValueLocal(NB::ParamDescriptor(56), NB::Variant(int8_t(1)), false), -1);
}

namespace
{

TEST(ModuleTree, TheNamedLayoutIsWhereTheTreePlacesEachPart)
{
    struct Case
    {
        uint32_t mPosition;
        const char* mClassName;
        uint32_t mIndex;
    };
    using namespace ParamLayout;
    // The positions come from ParamLayout, the modules from the tree, so the two must agree.
    // GetPadLayerFirstID(5, 1) has to be 38 + 5 * 49 + 1 + 17 = 301, the start of pad 5's second
    // layer.
    const Case cases[] = {
        {GetPadFirstID(0), "LKitInstrument", 0},
        {GetPadFirstID(kPadCount - 1), "LKitInstrument", kPadCount - 1},
        {GetPadLayerFirstID(5, 1), "LLayer", 1},
        {GetPadSettingsFirstID(23), "LInstrumentSettings", 0},
        {kInstrumentFirstID, "LInstrument", 0},
        {kInstrumentLayerFirstID, "LLayer", 0},
        {GetMSampleFirstID(kMSampleCount - 1), "LMSample", kMSampleCount - 1},
        {GetZoneFirstID(kMSampleCount - 1, kZoneCount - 1), "LZone", kZoneCount - 1},
    };
    const NB::RCPtr<LTestRoot> root = PlacedRoot();
    for (const Case& c : cases)
    {
        const ModulePtr module = root->FindModuleForParam(static_cast<int32_t>(c.mPosition));
        ASSERT_TRUE(module) << c.mClassName;
        // Routing also succeeds for an id in the middle of a module, so this equality is what
        // proves the position is its first.
        EXPECT_EQ(static_cast<int32_t>(c.mPosition), module->GetFirstParamID()) << c.mClassName;
        EXPECT_STREQ(c.mClassName, module->GetDescription().mClassName) << c.mPosition;
        EXPECT_EQ(c.mIndex, module->GetIndex()) << c.mClassName;
    }
    // The last zone ends the space.
    const ModulePtr last = root->FindModuleForParam(static_cast<int32_t>(kParamSpaceSize - 1));
    // 35291 + 19 = 35310: no id is left over behind the last zone.
    EXPECT_EQ(kParamSpaceSize, last->GetFirstParamID() + last->GetSpan());
}

} // namespace
