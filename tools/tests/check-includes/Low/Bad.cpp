#include "High/High.h"
// Planted: a lower library includes a header of a library above it.
