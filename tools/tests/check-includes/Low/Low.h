#pragma once
// The lowest library: includes nothing of the tree.
#include <vector>
