/*
 * Sets the allocator's mmap threshold to the start-up or steady size.
 */
#include "platform/MemoryUse.h"

#include <malloc.h>

void ReturnLargeBlocksWhenFreed()
{
    mallopt(M_MMAP_THRESHOLD, LargeBlockAlone);
}

void ReuseLargeBlocks()
{
    mallopt(M_MMAP_THRESHOLD, LargeBlockReuse);
}
