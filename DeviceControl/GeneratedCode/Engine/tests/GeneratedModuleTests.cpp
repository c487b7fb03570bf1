// The generated classes' own work: the position check with its error texts, the own-parameter
// operations and the special-parameter path.

#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct PlacementCase
{
    ModulePtr (*mCreate)();
    uint32_t mPosition;      // root-relative
    const char* mReportedBy; // the class whose check fails first; null when accepted
};

// Positions from the examples of each class; a misplaced container is reported by the first of
// its descendants that checks.
const PlacementCase kPlacements[] = {
    {CreateChild<LAmplifier>, 40, nullptr},
    {CreateChild<LAmplifier>, 57, nullptr},
    {CreateChild<LAmplifier>, 1167, nullptr},
    {CreateChild<LAmplifier>, 1184, nullptr},
    {CreateChild<LAmplifier>, 1218, nullptr},
    {CreateChild<LAmplifier>, 41, "LAmplifier"},
    {CreateChild<LAmplifier>, 90, "LAmplifier"},
    {CreateChild<LAmplifier>, 1217, "LAmplifier"},
    {CreateChild<LTone>, 45, nullptr},
    {CreateChild<LTone>, 1223, nullptr},
    {CreateChild<LTone>, 46, "LTone"},
    {CreateChild<LVelocityDynamics>, 66, nullptr},
    {CreateChild<LVelocityDynamics>, 1228, "LVelocityDynamics"},
    {CreateChild<LVelocityRange>, 1231, nullptr},
    {CreateChild<LVelocityRange>, 54, "LVelocityRange"},
    {CreateChild<LLooped>, 72, nullptr},
    {CreateChild<LLooped>, 1234, "LLooped"},
    {CreateChild<LInstrumentSettings>, 73, nullptr},
    {CreateChild<LInstrumentSettings>, 1200, nullptr},
    {CreateChild<LInstrumentSettings>, 1249, "LInstrumentSettings"},
    {CreateChild<LKitMidiSettings>, 2, nullptr},
    {CreateChild<LKitMidiSettings>, 6, "LKitMidiSettings"},
    {CreateChild<LReverb>, 6, nullptr},
    {CreateChild<LReverb>, 2, "LReverb"},
    {CreateChild<LDelay>, 10, nullptr},
    {CreateChild<LDelay>, 20, nullptr},
    {CreateChild<LDelay>, 15, "LDelay"},
    {CreateChild<LDelay>, 30, "LDelay"},
    {CreateChild<LCompressor>, 30, nullptr},
    {CreateChild<LCompressor>, 10, "LCompressor"},
    {CreateChild<LZone>, 1238, nullptr},
    {CreateChild<LZone>, 1257, nullptr},
    {CreateChild<LZone>, 6083, nullptr},
    {CreateChild<LZone>, 6106, nullptr},
    {CreateChild<LZone>, 35291, nullptr},
    {CreateChild<LZone>, 1237, "LZone"},
    {CreateChild<LZone>, 1239, "LZone"},
    {CreateChild<LZone>, 6102, "LZone"},
    {CreateChild<LZone>, 6089, "LZone"},
    {CreateChild<LZone>, 35292, "LZone"},
    {CreateChild<LZone>, 35310, "LZone"},
    {CreateChild<LLayer>, 1217, nullptr},
    {CreateChild<LLayer>, 40, "LAmplifier"},
    {CreateChild<LLayer>, 1216, "LAmplifier"},
    {CreateChild<LKitInstrument>, 38, nullptr},
    {CreateChild<LKitInstrument>, 1165, nullptr},
    {CreateChild<LKitInstrument>, 37, "LAmplifier"},
    {CreateChild<LMSample>, 30442, nullptr},
    {CreateChild<LMSample>, 1235, "LZone"},
    {CreateChild<LMSample>, 6101, "LZone"},
    {CreateChild<LInstrument>, 1214, nullptr},
    {CreateChild<LInstrument>, 1215, "LAmplifier"},
    {CreateChild<LKit>, 0, nullptr},
    {CreateChild<LKit>, 1, "LKitMidiSettings"},
    {CreateChild<LDevice>, 0, nullptr},
    {CreateChild<LDevice>, 1214, "LKitMidiSettings"},
};

} // namespace

// Zones show the arithmetic behind the table: they are 19 ids apart, 256 to a multi-sample, and
// multi-samples are 4868 apart. The last zone is at 1238 + 6 * 4868 + 255 * 19 = 35291, while 6102
// = 1238 + 256 * 19 is one step past the first multi-sample's zones and is refused.
TEST(GeneratedModule, AcceptsOnlyTheClassesPositionsAndNamesTheFirstModuleThatChecks)
{
    // The top sits at 1000 so that the positions are taken relative to it, not as absolute ids.
    const int32_t top = 1000;
    for (const PlacementCase& c : kPlacements)
    {
        NB::RCPtr<LTestTop> parent = LTestTop::Create(top);
        const ModulePtr module = c.mCreate();
        // A container is judged through its children: LMSample at 1235 puts its first zone at
        // 1239, one past 1238, so the text names LZone. An accepted placement throws nothing and
        // gives an empty text.
        const std::string text =
            ThrownText([&] { module->SetFirstParamID(parent.Get(), top + c.mPosition, 0); });
        const std::string where =
            std::string(module->GetDescription().mClassName) + " at " + std::to_string(c.mPosition);
        if (c.mReportedBy == nullptr)
        {
            EXPECT_EQ(text, "") << where;
            continue;
        }
        const std::string expected =
            std::string("Logic Error : Invalid FirstParamID : ") + c.mReportedBy + "::SetFirstParamID : ";
        EXPECT_EQ(text.substr(0, expected.size()), expected) << where;
        // The file is named like the class without its leading L, so LZone is looked for as Zone.
        // The line number itself is left open.
        EXPECT_NE(text.find("Engine\\Src\\" + std::string(c.mReportedBy).substr(1) + " : Line "), std::string::npos)
            << text;
    }
}

// 1238 would be a zone's place if taken as an absolute id, but relative to a top at 2000 it is
// -762, so the check has to refuse it.
TEST(GeneratedModule, RefusesAPositionBelowTheTopModule)
{
    NB::RCPtr<LTestTop> parent = LTestTop::Create(2000);
    const NB::RCPtr<LZone> zone = LZone::Create();
    const std::string text = ThrownText([&] { zone->SetFirstParamID(parent.Get(), 1238, 0); });
    EXPECT_EQ(text.rfind("Logic Error : Invalid FirstParamID : LZone::SetFirstParamID : ", 0), 0u) << text;
    // The stored placement keeps the new values even so.
    EXPECT_EQ(zone->GetFirstParamID(), 1238);
    EXPECT_EQ(zone->GetParent(), parent);
}

// A value set on the amplifier ends in the root's StoreParamValue, which files it in mStored by
// position. The amplifier at 40 owns 40 to 44, so 44 is its last id and 45 the first foreign one
// above.
TEST(GeneratedModule, OwnIdsGoToTheRootsStoreAndForeignIdsAreRefused)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    root->Place(0);
    const NB::RCPtr<IAmplifier> amplifier =
        root->mDevice->GetKit()->GetKitInstrument(0)->GetLayer(0)->GetAmplifier();
    ASSERT_EQ(amplifier->GetFirstParamID(), 40);

    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(44), NB::Variant(uint8_t(7)), false), 0);
    EXPECT_EQ(root->mStored.at(44), NB::Variant(uint8_t(7)));
    EXPECT_EQ(amplifier->GetParamValueLocal(NB::ParamDescriptor(44)), NB::Variant(uint8_t(7)));
    // 40 is an own id that was never written: the root finds nothing, and the read gives an empty
    // value, not the parameter's default.
    EXPECT_TRUE(amplifier->GetParamValueLocal(NB::ParamDescriptor(40)).IsEmpty());

    // One past the block, the layer's own id below it, and a foreign negative id change nothing.
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(45), NB::Variant(uint8_t(1)), false), -1);
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(39), NB::Variant(uint8_t(1)), false), -1);
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(-3), NB::Variant(uint8_t(1)), false), -1);
    // The root itself would have taken 45 and 39, so a size of 1 shows that the amplifier stopped
    // them.
    EXPECT_EQ(root->mStored.size(), 1u);
    EXPECT_TRUE(root->mLink->mSent.empty());
}

// A module takes ordinary writes only for its own parameters, even where the foreign id belongs to
// its child or to a neighbour of the same class.
TEST(GeneratedModule, ForeignIdsOnWriteGiveMinusOneInEveryKindOfModule)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    root->Place(0);
    const NB::Variant value(int8_t(1));
    struct Case
    {
        int32_t mOwnerID;
        int32_t mForeignID;
    };
    // The reverb and the first delay's id; a layer and its amplifier's id; the instrument and a
    // zone's id; a zone and the next zone's path.
    const Case cases[] = {{6, 10}, {39, 40}, {1214, 1238}, {1238, 1257}};
    for (const Case& c : cases)
    {
        const ModulePtr module = root->FindModuleForParam(c.mOwnerID);
        // Confirms that routing gave the module that starts at this id; otherwise the foreign id
        // might be one of its own.
        ASSERT_EQ(module->GetFirstParamID(), c.mOwnerID);
        EXPECT_EQ(module->SetParamValueLocal(NB::ParamDescriptor(c.mForeignID), value, false), -1)
            << c.mOwnerID;
    }
    EXPECT_TRUE(root->mStored.empty());
    // The zone's last own id is stored.
    EXPECT_EQ(root->FindModuleForParam(1238)->SetParamValueLocal(NB::ParamDescriptor(1256), value, false), 0);
    EXPECT_EQ(root->mStored.count(1256), 1u);
}

// A read or a default for a foreign id throws, where a write only returns -1. The message has to
// name the module that was asked, not the owner of the id: asking the kit at 0 for id 2 names
// LKit, though LKitMidiSettings begins there.
TEST(GeneratedModule, ForeignIdsOnReadAndDefaultThrowNamingTheClass)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    root->Place(0);
    struct Case
    {
        int32_t mOwnerID;
        int32_t mForeignID;
        const char* mClass;
    };
    // Apart from -1, each foreign id here is one where another module begins, such as 38, right
    // after the compressor's 30 to 37.
    const Case cases[] = {
        {40, -1, "LAmplifier"},     {30, 38, "LCompressor"}, {73, 87, "LInstrumentSettings"},
        {1238, 1257, "LZone"},      {0, 2, "LKit"},          {1214, 1217, "LInstrument"},
        {2, 6, "LKitMidiSettings"},
    };
    for (const Case& c : cases)
    {
        const ModulePtr module = root->FindModuleForParam(c.mOwnerID);
        const NB::ParamDescriptor foreign(c.mForeignID);
        const std::string read = ThrownText([&] { module->GetParamValueLocal(foreign); });
        const std::string byDefault = ThrownText([&] { module->GetParamValueDefault(c.mForeignID); });
        // rfind with position 0 can match at the start only, so 0 means the text begins with this
        // prefix. The empty text of a call that did not throw fails the check.
        EXPECT_EQ(read.rfind(std::string("Logic Error : ") + c.mClass + "::GetParamValueLocal : ", 0), 0u)
            << read;
        EXPECT_EQ(byDefault.rfind(std::string("Logic Error : ") + c.mClass + "::GetParamValueDefault : ", 0),
                  0u)
            << byDefault;
    }
    // The last own ids still answer.
    EXPECT_EQ(root->FindModuleForParam(30)->GetParamValueDefault(37), NB::Variant(uint8_t(0)));
    EXPECT_EQ(root->FindModuleForParam(73)->GetParamValueDefault(86), NB::Variant(uint8_t(0)));
    EXPECT_EQ(root->FindModuleForParam(1214)->GetParamValueDefault(1215), NB::Variant(int8_t(1)));
}

// Special ids have no place in the tree: the module hands them to the root's link and answers 1.
// -130 and -256 are taken, while -128 and -257 get the -1 of a foreign id.
TEST(GeneratedModule, SpecialIdsGoToTheDeviceLinkUnlessTheyCameFromIt)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    root->Place(0);
    const ModulePtr amplifier = root->FindModuleForParam(40);
    const NB::Variant value(int32_t(5));

    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(-130), value, false), 1);
    ASSERT_EQ(root->mLink->mSent.size(), 1u);
    EXPECT_EQ(root->mLink->mSent[0].mID, -130);
    EXPECT_EQ(root->mLink->mSent[0].mValue, value);

    // The last argument tells that the value came from the link. It is still answered with 1 but
    // not sent again, so it cannot bounce between the two.
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(-130), value, true), 1);
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(-256), value, true), 1);
    EXPECT_EQ(root->mLink->mSent.size(), 1u);
    // Just outside the special range.
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(-128), value, false), -1);
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(-257), value, false), -1);
    EXPECT_EQ(root->mLink->mSent.size(), 1u);
    EXPECT_TRUE(root->mStored.empty());
}

// LTestTop is no IRootModule and so has no link to offer. The answer is the same 1 as after a real
// send, so the result alone does not tell whether anything went out.
TEST(GeneratedModule, SpecialIdBelowATopThatIsNoRootIsDeclinedWithoutALink)
{
    NB::RCPtr<LTestTop> top = LTestTop::Create(0);
    const NB::RCPtr<LAmplifier> amplifier = LAmplifier::Create();
    amplifier->SetFirstParamID(top.Get(), 40, 0);
    EXPECT_EQ(amplifier->SetParamValueLocal(NB::ParamDescriptor(-200), NB::Variant(int8_t(1)), false), 1);
}

// An ordinary id given to a module without parameters throws on a write as well as on a read,
// whereas classes with parameters return -1 for the write.
TEST(GeneratedModule, ModuleWithoutParametersPassesOnlySpecialIdsUpToTheRoot)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    root->Place(0);
    LDevice& device = *root->mDevice;
    const std::string set =
        ThrownText([&] { device.SetParamValueLocal(NB::ParamDescriptor(5), NB::Variant(int8_t(1)), false); });
    const std::string get = ThrownText([&] { device.GetParamValueLocal(NB::ParamDescriptor(5)); });
    EXPECT_EQ(set.rfind("Logic Error : LParameterizedModule::SetParamValueLocal : ", 0), 0u) << set;
    // The text names the generic base class and its file, not LDevice, because the base's bodies
    // answer here.
    EXPECT_NE(set.find(" : Engine\\Inc\\RootModuleInterface : Line "), std::string::npos) << set;
    EXPECT_EQ(get.rfind("Logic Error : LParameterizedModule::GetParamValueLocal : ", 0), 0u) << get;
    // A special id goes up to the root, whose store refuses a negative position.
    EXPECT_EQ(device.SetParamValueLocal(NB::ParamDescriptor(-200), NB::Variant(int8_t(1)), false), -1);
    EXPECT_TRUE(device.GetParamValueDefault(5).IsEmpty());
    // Unlike the amplifier's special ids, this one was treated as a value to store and did not
    // reach the link.
    EXPECT_TRUE(root->mLink->mSent.empty());
}

// With no parent the chain ends at the module itself: writes fail with -1 or E_FAIL, depending on
// the function, and reads are empty.
TEST(GeneratedModule, UnplacedModuleHasNowhereToForwardOrStore)
{
    const NB::RCPtr<LAmplifier> amplifier = LAmplifier::Create();
    // An unplaced module counts id 0 as its own: the local read below gives an empty value,
    // whereas a foreign id would throw.
    const NB::ParamDescriptor own(0);
    const NB::Variant value(uint8_t(3));
    EXPECT_EQ(amplifier->ForwardSetParamValue(own, value), -1);
    EXPECT_EQ(amplifier->StoreParamValue(own, value), E_FAIL);
    EXPECT_EQ(amplifier->SetParamValueLocal(own, value, false), -1);
    EXPECT_TRUE(amplifier->GetParamValueLocal(own).IsEmpty());
    EXPECT_TRUE(amplifier->LoadParamValue(own).IsEmpty());
    EXPECT_FALSE(amplifier->GetParent());
}
