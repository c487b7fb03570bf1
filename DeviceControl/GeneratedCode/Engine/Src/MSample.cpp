#include "DeviceControl/GeneratedCode/Engine/Inc/MSample.h"

namespace
{
// clang-format off
constexpr ParamSpec kParams[] = {
    // name                 type                  default
    // Round-robin mode of the zones of one velocity range: 0 in turn, 1 at random.
    { "IS_RANDOM",          NB::VariantTypeInt8,  0 },
    { "VELOCITY_TO_START",  NB::VariantTypeInt8,  0 },
    // Zones in use; not checked against the slots.
    { "NUMBER_OF_ZONES",    NB::VariantTypeInt8,  0 },
    { "ROUND_ROBIN_INFO",   NB::VariantTypeInt8,  0 },
};
// clang-format on
// The offsets the files and the instrument page use (ParamLayout::MSampleParam) name these rows.
static_assert(IsParamAt(kParams, ParamLayout::kIsRandom, "IS_RANDOM"), "multi-sample layout");
static_assert(IsParamAt(kParams, ParamLayout::kVelocityToStart, "VELOCITY_TO_START"), "multi-sample layout");
static_assert(IsParamAt(kParams, ParamLayout::kNumberOfZones, "NUMBER_OF_ZONES"), "multi-sample layout");
static_assert(IsParamAt(kParams, ParamLayout::kRoundRobinInfo, "ROUND_ROBIN_INFO"), "multi-sample layout");
static_assert(sizeof(kParams) / sizeof(kParams[0]) == ParamLayout::kMSampleOwnCount, "own parameters");

// Multi-sample m = 0 to 6 of the instrument.
// clang-format off
const PositionRun kPositions[] = {
    // first stride count
    { ParamLayout::GetMSampleFirstID(0), ParamLayout::kMSampleStride, ParamLayout::kMSampleCount },
};
// clang-format on

enum Slot : uint32_t
{
    kZones
};

// clang-format off
const ChildSlot kChildren[] = {
    // name    offset count       class              getter, creator
    { "ZONE",  ParamLayout::kMSampleZoneOffset, kZoneCount, &kZoneDescription, GetChildAt<IMSample, IZone, &IMSample::GetZone>, CreateChild<LZone> },
};
// clang-format on
} // namespace

// clang-format off
const ModuleDescription kMSampleDescription = {
    "LMSample", __FILE__, __LINE__,
    // parameters, span, positions, children
    kParams, ParamLayout::kMSampleStride, kPositions, kChildren,
};
// clang-format on

NB::ConstRCPtr<IZone> IMSample::GetZone(uint32_t index) const
{
    return const_cast<IMSample*>(this)->GetZone(index);
}

NB::RCPtr<LMSample> LMSample::Create()
{
    NB::RCPtr<LMSample> module(new LMSample);
    module->BuildChildren();
    return module;
}

NB::RCPtr<IZone> LMSample::GetZone(uint32_t index) { return GetBuiltChild<IZone>(kZones, index); }
