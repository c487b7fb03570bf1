#pragma once
// Mid links Low directly.
#include "Low/Low.h"
