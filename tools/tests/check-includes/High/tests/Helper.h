#pragma once
// A test program's helper, included beside it.
#include "High/High.h"
