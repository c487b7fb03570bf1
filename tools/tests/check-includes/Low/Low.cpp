#include "Low/Low.h"
// Neither a system header nor one the build generates is a file of the tree: both are left alone.
#include "Generated.h"
#include <string>
