#pragma once
// Limits of a macro, fixed for the whole program.
constexpr int MacroMinDelay = 1;            // ms
constexpr int MacroMaxDelay = 65280;        // ms (0xFF00), recorded and edited delays
constexpr int MacroMaxLoopCount = 65535;
constexpr int MacroMaxEvents = 127;         // events written into a record
constexpr int MacroBufferBytes = 256;       // size of one device macro buffer
constexpr int MacroBufferCount = 32;        // device macro buffers
constexpr int MacroListLimit = 2000;        // new macros are refused at this many
