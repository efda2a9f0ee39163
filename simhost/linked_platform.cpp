// Constant-initialised, so the linked build's start-up code may set it in any order.
#include "simhost/linked_platform.h"

const LinkedPlatform* gLinkedPlatform = nullptr;
