#pragma once
// The framework's own control types: the skin Class names the framework application registers at
// start-up, in the order it registers them, each with the creator of the class it builds. Names
// that build the same class share its creator and differ only in what the skin puts under them.
//
// The one table lives in FrameworkControlTypes.cpp. The control classes sit in an area above this
// one, so the table starts with null creators and the controls area fills in the creators of the
// classes it has (NB::RegisterFrameworkControls) before the application's start-up registers the
// table. A row whose class this build does not have yet keeps its null (see
// IControlFactory::RegisterControlCreateFunction).
//
// Threads: UI thread only; written before start-up, read-only afterwards.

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
extern ControlTypeRegistration FrameworkControlTypes[FrameworkControlTypeCount];

// Gives the row of typeName its creator. 0; E_INVALIDARG for a null creator or a name the table
// does not have (nothing changes).
HRESULT SetFrameworkControlCreator(const wchar_t* typeName, ControlCreateFunction creator);

} // namespace NB
