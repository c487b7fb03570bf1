#include "High/High.h"
#include "High/Sub/Deep.h"
