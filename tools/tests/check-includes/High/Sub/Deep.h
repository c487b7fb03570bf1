#pragma once
// A sub-folder without a target of its own belongs to High.
#include "Mid/Mid.h"
