#pragma once
// High links Mid, and Low through Mid.
#include "Low/Low.h"
#include "Mid/Mid.h"
