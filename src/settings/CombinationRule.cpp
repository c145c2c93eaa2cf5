/*
 * Checks in a fixed order: a second key fails first, then a key needs a usage from VkToHid, and
 * with no key exactly one modifier bit must be set.
 */
#include "settings/CombinationRule.h"

#include "config/VkToHid.h"

#include <bit>

CombinationFault CheckNewCombination(uint8_t modifiers, uint8_t key, uint8_t key2)
{
    if (key2 != 0)
        return CombinationFault::SecondKey;
    if (key != 0)
        return VkToHid(key) != 0 ? CombinationFault::None : CombinationFault::KeyWithoutUsage;
    if (modifiers == 0)
        return CombinationFault::NoKey;
    return std::popcount(modifiers) == 1 ? CombinationFault::None : CombinationFault::ModifiersWithoutKey;
}
