#pragma once
// The framework's own control types: the skin Class names the framework application registers at
// start-up, in the order it registers them, each with the creator of the class it builds. Names
// that build the same class share its creator and differ only in what the skin puts under them.
//
// The one table lives in FrameworkControlTypes.cpp. A control class that this build does not have
// yet keeps a null creator in its row until the class arrives (see
// IControlFactory::RegisterControlCreateFunction).
//
// Threads: read-only data.

#include "NBFramework/Application/ControlCreator.h"

#include <cstddef>

namespace NB
{

struct ControlTypeRegistration
{
    const wchar_t* typeName;
    ControlCreateFunction creator;
};

// The number of framework control types.
constexpr size_t FrameworkControlTypeCount = 37;

// The registrations in registration order.
extern const ControlTypeRegistration FrameworkControlTypes[FrameworkControlTypeCount];

} // namespace NB
