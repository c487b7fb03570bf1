#pragma once
// The symbolic names of the parameters: "DEVICE__", the path of module-part names down to the part
// that owns the parameter, and the parameter's own name, joined by "__", for example
// "DEVICE__KIT__KIT_INSTRUMENT_1__LAYER_1__AMPLIFIER__LEVEL". Numbered parts count from 1.
//
// The names are read from the module descriptions, so they need no tree and no table of their
// own; any thread may ask.

#include "NBFramework/Utilities/Storage/StringT.h"

#include <cstdint>

// The name of the parameter at a root-relative position; empty outside the 35,310 positions.
NB::StringA GetParamName(uint32_t position);
