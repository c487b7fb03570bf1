// Every class's table against the numbers the module description gives: parameter counts, spans,
// defaults (type, width, value) and where the tree may place the class.

#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

// One expected default: a scalar (type, value), the empty text (type 15) or an array of count
// elements of elementType, each value.
struct ExpectedDefault
{
    // ExpectDefault compares this first, and it picks the branch: STR ignores mValue, ARR applies
    // mValue to each element, and any other type compares mValue as a number.
    uint32_t mType;
    int64_t mValue;
    uint32_t mElementType = 0;
    int32_t mCount = 0;
};

const uint32_t I8 = NB::VariantTypeInt8;
const uint32_t U8 = NB::VariantTypeUInt8;
const uint32_t U16 = NB::VariantTypeUInt16;
const uint32_t U32 = NB::VariantTypeUInt32;
const uint32_t STR = NB::VariantTypeString;
const uint32_t ARR = NB::VariantTypeArray;

// One row of expectations per class; the tests below loop over the rows and check the
// descriptions, and in part a live tree, against them.
struct ClassCase
{
    // Compared by address with GetDescription(), so each class must hand out this one object
    // rather than a copy.
    const ModuleDescription* mDescription;
    const char* mClassName;
    // Own parameters plus the spans of the whole subtree: LLayer has 1 of its own and children of
    // 5, 4, 4, 2 and 1, which makes 17.
    uint32_t mSpan;
    uint32_t mPositionCount;                // instances in the tree
    // Must be the first id of that instance when the root is at 0; the test of the defaults
    // asserts it. For LTone, 62 is pad 0's second layer at 56, plus the layer's 1 own parameter,
    // plus the amplifier's 5.
    uint32_t mSomePosition;                 // one root-relative position of an instance, to ask for defaults
    std::vector<ExpectedDefault> mDefaults; // one per own parameter, in offset order
};

const std::vector<ClassCase>& ClassCases()
{
    // Counts multiply down the tree: 24 pads with 2 layers each plus the instrument's single layer
    // give 49 layers, and 7 multi-samples with 256 zones each give 1792 zones.
    static const std::vector<ClassCase> cases = {
        {&kDeviceDescription, "LDevice", 35310, 1, 0, {}},
        {&kKitDescription, "LKit", 1214, 1, 0, {{U8, 99}, {I8, 0}}},
        {&kKitMidiSettingsDescription, "LKitMidiSettings", 4, 1, 2, {{I8, 0}, {U8, 0}, {I8, 0}, {I8, 0}}},
        {&kReverbDescription, "LReverb", 4, 1, 6, {{I8, 0}, {U8, 0}, {U8, 0}, {U8, 0}}},
        {&kDelayDescription,
         "LDelay",
         10,
         2,
         20,
         {{I8, 0}, {U8, 0}, {U16, 0}, {U16, 0}, {I8, 0}, {U8, 0}, {U8, 0}, {U8, 0}, {I8, 0}, {I8, 0}}},
        {&kCompressorDescription,
         "LCompressor",
         8,
         1,
         30,
         {{I8, 0}, {U8, 0}, {I8, 0}, {I8, 0}, {U8, 0}, {I8, 0}, {U8, 0}, {U8, 0}}},
        {&kKitInstrumentDescription, "LKitInstrument", 49, 24, 87, {{U32, 0}}},
        {&kLayerDescription, "LLayer", 17, 49, 1217, {{STR, 0}}},
        {&kAmplifierDescription, "LAmplifier", 5, 49, 40, {{U8, 90}, {I8, 0}, {U8, 98}, {U8, 0}, {U8, 0}}},
        {&kToneDescription, "LTone", 4, 49, 62, {{I8, 0}, {I8, 0}, {U8, 99}, {U8, 0}}},
        {&kVelocityDynamicsDescription,
         "LVelocityDynamics",
         4,
         49,
         1227,
         {{I8, 0}, {I8, 0}, {I8, 0}, {U8, 90}}},
        {&kVelocityRangeDescription, "LVelocityRange", 2, 49, 53, {{U8, 0}, {U8, 127}}},
        {&kLoopedDescription, "LLooped", 1, 49, 72, {{U8, 0}}},
        {&kInstrumentSettingsDescription,
         "LInstrumentSettings",
         14,
         24,
         1200,
         {{U8, 0},
          {U8, 0},
          {U8, 0},
          {U8, 0},
          {I8, 0},
          {U8, 0},
          {U8, 0},
          {U8, 0},
          {U8, 0},
          {U8, 102},
          {U8, 1},
          {U8, 0},
          {ARR, -1, I8, 5},
          {U8, 0}}},
        {&kInstrumentDescription, "LInstrument", 34096, 1, 1214, {{I8, 0}, {I8, 1}, {I8, 0}}},
        {&kMSampleDescription, "LMSample", 4868, 7, 30442, {{I8, 0}, {I8, 0}, {I8, 0}, {I8, 0}}},
        {&kZoneDescription,
         "LZone",
         19,
         1792,
         35291,
         {{STR, 0},
          {I8, 99},
          {ARR, 0, I8, 2},
          {I8, 0},
          {I8, 127},
          {I8, 0},
          {U16, 0},
          {I8, 0},
          {I8, 127},
          {I8, 0},
          {I8, 0},
          {I8, 0},
          {I8, 0},
          {I8, 0},
          {I8, 0},
          {U16, 0},
          {U32, 0},
          {I8, 0},
          {I8, 0}}},
    };
    return cases;
}

// An ASSERT in here leaves this helper alone, so the calling loop still goes on to the next
// parameter; where names the class and offset in the message.
void ExpectDefault(const NB::Variant& value, const ExpectedDefault& expected, const std::string& where)
{
    // The type has to be checked on its own, since ToInt64 gives the same 0 for an Int8 and a
    // UInt8 default.
    ASSERT_EQ(value.GetTypeCode(), expected.mType) << where;
    if (expected.mType == STR)
    {
        EXPECT_EQ(value.GetSize(), 1u) << where << ": the empty text is its terminating zero alone";
        return;
    }
    if (expected.mType == ARR)
    {
        ASSERT_EQ(value.GetArrayCount(), expected.mCount) << where;
        for (int32_t i = 0; i < expected.mCount; ++i)
        {
            NB::Variant element;
            ASSERT_EQ(value.GetArrayElement(i, element), 0) << where;
            EXPECT_EQ(element.GetTypeCode(), expected.mElementType) << where << " element " << i;
            EXPECT_EQ(element.ToInt64(), expected.mValue) << where << " element " << i;
        }
        return;
    }
    EXPECT_EQ(value.ToInt64(), expected.mValue) << where;
}

// Every module of the tree below (and including) module, by FirstParamID, grouped by class.
void CollectPlacements(LParameterizedModule& module,
                       std::map<const ModuleDescription*, std::set<uint32_t>>& found)
{
    // Ids are stored as positions, which holds only for a tree whose root was placed at 0.
    // Grouping by description keeps modules with the same first id apart: the device and the kit
    // both start at 0.
    found[&module.GetDescription()].insert(static_cast<uint32_t>(module.GetFirstParamID()));
    const ModuleDescription& description = module.GetDescription();
    for (const ChildSlot& slot : description.mChildren)
    {
        for (uint32_t i = 0; i < slot.mCount; ++i)
        {
            if (const ModulePtr child = slot.mGet(module, i))
                CollectPlacements(*child, found);
        }
    }
}

// Expands the runs into explicit positions. A run with mFirst 39, outer stride 49 and inner stride
// 17 yields 39, 56, 88, 105 and so on. Positions produced twice collapse in the set, which the
// size comparison with mPositionCount brings out.
std::set<uint32_t> PositionsOf(const ModuleDescription& description)
{
    std::set<uint32_t> positions;
    for (const PositionRun& run : description.mPositions)
    {
        for (uint32_t i = 0; i < run.mOuterCount; ++i)
        {
            for (uint32_t j = 0; j < run.mInnerCount; ++j)
                positions.insert(run.mFirst + i * run.mOuterStride + j * run.mInnerStride);
        }
    }
    return positions;
}

} // namespace

TEST(ModuleDescription, EachClassHasTheCountSpanAndNameOfItsDescription)
{
    for (const ClassCase& c : ClassCases())
    {
        EXPECT_STREQ(c.mDescription->mClassName, c.mClassName);
        EXPECT_EQ(c.mDescription->GetParamCount(), c.mDefaults.size()) << c.mClassName;
        EXPECT_EQ(c.mDescription->mSpan, c.mSpan) << c.mClassName;
        EXPECT_EQ(c.mDescription->GetPositionCount(), c.mPositionCount) << c.mClassName;
    }
}

TEST(ModuleDescription, ChildBlocksFollowTheOwnParametersWithoutGapsAndFillTheSpan)
{
    for (const ClassCase& c : ClassCases())
    {
        // For LKit this goes 2, 6, 10, 30, 38: MIDI settings 4, reverb 4, two delays of 10,
        // compressor 8. The 24 pads of 49 then end at 1214, the span.
        uint32_t next = c.mDescription->GetParamCount();
        for (const ChildSlot& slot : c.mDescription->mChildren)
        {
            EXPECT_EQ(slot.mOffset, next) << c.mClassName << " child " << slot.mName;
            next = slot.mOffset + slot.mCount * slot.mDescription->mSpan;
        }
        EXPECT_EQ(next, c.mDescription->mSpan) << c.mClassName;
    }
    EXPECT_EQ(kRootModuleDescription.mSpan, kParamSpaceSize);
    // The device spans as much as the root, which leaves no room for parameters of the root
    // itself.
    EXPECT_EQ(kRootModuleDescription.mChildren[0].mDescription->mSpan, kParamSpaceSize);
}

TEST(ModuleDescription, DefaultsHaveTheTypeAndValueOfEachParameter)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    // With the root at 0 an id equals its position, so the table's numbers can be used as ids.
    root->Place(0);
    for (const ClassCase& c : ClassCases())
    {
        const NB::RCPtr<LParameterizedModule> module =
            root->FindModuleForParam(static_cast<int32_t>(c.mSomePosition));
        if (c.mDefaults.empty())
            continue; // the device owns no parameter; nothing routes to it
        ASSERT_TRUE(module) << c.mClassName;
        ASSERT_EQ(&module->GetDescription(), c.mDescription) << c.mClassName;
        // Confirms that offset r is id mSomePosition + r. For LAmplifier at 40, offset 2 is id 42,
        // expected to be the UInt8 98.
        ASSERT_EQ(static_cast<uint32_t>(module->GetFirstParamID()), c.mSomePosition) << c.mClassName;
        for (uint32_t r = 0; r < c.mDefaults.size(); ++r)
        {
            const std::string where = std::string(c.mClassName) + " offset " + std::to_string(r);
            ExpectDefault(module->GetParamValueDefault(static_cast<int32_t>(c.mSomePosition + r)),
                          c.mDefaults[r], where);
        }
    }
}

TEST(ModuleDescription, EachDefaultIsANewValue)
{
    NB::RCPtr<LInstrumentSettings> settings = LInstrumentSettings::Create();
    // An unplaced module starts at id 0, so id 12 is simply offset 12, the array of five Int8
    // values of -1.
    NB::Variant first = settings->GetParamValueDefault(12);
    const NB::Variant second = settings->GetParamValueDefault(12);
    // Overwriting one result must leave the other intact; a default shared between calls would
    // turn second into a text as well.
    first.SetString("changed");
    EXPECT_EQ(second.GetTypeCode(), static_cast<uint32_t>(NB::VariantTypeArray));
    EXPECT_EQ(second.GetArrayCount(), 5);
}

TEST(ModuleDescription, ValidPositionsAreExactlyWhereTheTreePlacesEachClass)
{
    NB::RCPtr<LTestRoot> root = LTestRoot::Create();
    root->Place(0);
    std::map<const ModuleDescription*, std::set<uint32_t>> placed;
    CollectPlacements(*root->GetDevice(), placed);
    for (const ClassCase& c : ClassCases())
    {
        const std::set<uint32_t> valid = PositionsOf(*c.mDescription);
        EXPECT_EQ(valid.size(), c.mPositionCount) << c.mClassName;
        // Comparing whole sets catches both directions: a placement the runs leave out, and a
        // position in the runs where no module sits. A class absent from the tree gets an empty
        // set from operator[] and fails.
        EXPECT_EQ(placed[c.mDescription], valid) << c.mClassName;
        for (const uint32_t p : valid)
            EXPECT_TRUE(c.mDescription->IsValidPosition(p)) << c.mClassName << " at " << p;
    }
}

TEST(ModuleDescription, PositionTestRefusesEveryIdThatIsNotAPlacement)
{
    // Over the whole space and a little past it: IsValidPosition agrees with the enumerated runs.
    for (const ClassCase& c : ClassCases())
    {
        const std::set<uint32_t> valid = PositionsOf(*c.mDescription);
        for (uint32_t p = 0; p < kParamSpaceSize + 100; ++p)
        {
            if (c.mDescription->IsValidPosition(p) != (valid.count(p) == 1))
                ADD_FAILURE() << c.mClassName << " at " << p;
        }
        // The largest id is what -1 becomes as uint32_t; offset arithmetic that wraps around could
        // mistake it for a placement.
        EXPECT_FALSE(c.mDescription->IsValidPosition(0xFFFFFFFFu)) << c.mClassName;
    }
}

TEST(ModuleDescription, AParameterHoldsOnlyValuesItsTypeCanTakeWhole)
{
    const auto array = [](std::initializer_list<NB::Variant> items)
    {
        std::vector<NB::Variant> elements(items);
        NB::Variant value;
        value.SetArray(elements.data(), static_cast<uint32_t>(elements.size()));
        return value;
    };
    NB::Variant text;
    text.SetString("Kick.wav");
    const ParamSpec u8 = {"U8", NB::VariantTypeUInt8, 0};
    const ParamSpec i8 = {"I8", NB::VariantTypeInt8, 0};
    const ParamSpec u16 = {"U16", NB::VariantTypeUInt16, 0};
    const ParamSpec u32 = {"U32", NB::VariantTypeUInt32, 0};
    const ParamSpec path = {"PATH", NB::VariantTypeString, 0};
    // The last two fields are the element type and the exact element count, here two Int8.
    const ParamSpec pair = {"PAIR", NB::VariantTypeArray, 0, NB::VariantTypeInt8, 2};
    // An 8-bit parameter takes numbers from either reading of its byte, so -1 passes for u8 and
    // 255 for i8, while 300 and -129 lie outside both. For an array the count must match and each
    // element must fit. 0x7F01 contains the bytes 127 and 1 of the accepted pair, yet it is a
    // number and no array.
    const struct
    {
        const char* name;
        ParamSpec spec;
        NB::Variant value;
        bool holds;
    } cases[] = {
        {"its own type", u8, NB::Variant(uint8_t(200)), true},
        {"a wider type within the width", u8, NB::Variant(uint16_t(99)), true},
        {"-1 is the byte 255", u8, NB::Variant(int32_t(-1)), true},
        {"255 is the byte -1", i8, NB::Variant(int32_t(255)), true},
        {"300 fits no 8-bit reading", u8, NB::Variant(uint16_t(300)), false},
        {"nor -129", i8, NB::Variant(int32_t(-129)), false},
        {"65536 is past 16 bits", u16, NB::Variant(int32_t(65536)), false},
        {"a 64-bit number past 32 bits", u32, NB::Variant(uint64_t(0x100000000ull)), false},
        {"a text is no number", u8, text, false},
        {"a number is no text", path, NB::Variant(uint8_t(1)), false},
        {"a text for a text", path, text, true},
        {"a pair for a pair", pair, array({NB::Variant(int8_t(1)), NB::Variant(int8_t(127))}), true},
        {"a pair with an element too wide", pair, array({NB::Variant(int8_t(1)), NB::Variant(int32_t(300))}),
         false},
        {"three elements for a pair", pair,
         array({NB::Variant(int8_t(1)), NB::Variant(int8_t(2)), NB::Variant(int8_t(3))}), false},
        {"a number for a pair", pair, NB::Variant(uint16_t(0x7F01)), false},
        {"the empty value stores nothing and passes", u8, NB::Variant(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.holds, c.spec.CanHold(c.value)) << c.name;
}
