/*
 * Defines the description LTestTop is built with, without parameters or children.
 */
#include "ModelFixtures.h"

const ModuleDescription kTestTopDescription = {
    "LTestTop", __FILE__, __LINE__, {}, 0, {}, {},
};
