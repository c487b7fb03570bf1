#pragma once
// A sub-folder that is a library of its own: High's links are not its links.
#include "Low/Low.h"
