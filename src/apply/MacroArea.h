#pragma once
// The macro area of an apply: the 32 device macro buffers, sent in chunks of four.
#include "apply/HdMacro.h"

#include <cstddef>
#include <cstdint>

constexpr int MacrosPerChunk = 4;
constexpr size_t MacroChunkBytes = MacrosPerChunk * sizeof(HdMacro);

struct MacroArea {
    HdMacro buffers[MacroBufferCount];  // slot b - 1 holds buffer number b
};
static_assert(sizeof(MacroArea) == 8192);
static_assert(MacroChunkBytes == 1024);

// Chunks that carry macroCount encoded macros (count / 4, rounded up).
inline int MacroChunksFor(int macroCount) { return (macroCount + MacrosPerChunk - 1) / MacrosPerChunk; }
// The 1024 bytes of chunk 0..7: four slots back to back.
inline const uint8_t (&MacroChunk(const MacroArea &area, int chunk))[MacroChunkBytes]
{
    return *reinterpret_cast<const uint8_t(*)[MacroChunkBytes]>(area.buffers[chunk * MacrosPerChunk].bytes);
}
