#pragma once
// The encoders' view of the key codes' HID usages, which live with the key records so that the
// assignment rules can ask them too.
#include "config/VkToHid.h"
