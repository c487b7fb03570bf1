#pragma once
// The values a fresh module holds: every parameter's default, as the model of the module gives it.

#include "DeviceControl/GeneratedCode/Engine/Inc/ParamLayout.h"
#include "Simulator/Pomarch/WireRecords.h"

#include <cstdint>
#include <vector>

namespace KSim
{

// Parameters of the module, ids 0 to kModuleParamCount - 1.
constexpr int32_t kModuleParamCount = static_cast<int32_t>(ParamLayout::kParamSpaceSize);

// One value per id, in id order.
std::vector<WireValue> LoadModuleDefaults();

} // namespace KSim
