#pragma once
// How the C library's allocator treats large blocks (decoded pictures, window frames). By
// default a block of over 128 KiB is mapped on its own until one such block is freed; from then
// on blocks up to that size come from the heap, whose freed middle stays resident. At start-up
// many picture-sized blocks are short-lived (decoding, conversion, the window's shape), so the
// start maps each one on its own and gives it back when freed; once the window is built, blocks
// up to LargeBlockReuse come from the heap again and are reused from paint to paint.

// Large blocks are mapped on their own and returned when freed.
void ReturnLargeBlocksWhenFreed();
// Blocks up to LargeBlockReuse come from the heap and are reused.
void ReuseLargeBlocks();

constexpr int LargeBlockAlone = 256 * 1024;
constexpr int LargeBlockReuse = 16 * 1024 * 1024;
