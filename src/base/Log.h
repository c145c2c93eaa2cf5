#pragma once
// The diagnostic log. Debug level 0: silent; 1: texts go to standard error (the "debugger
// output"); 2: each call appends one time-stamped line to Log.txt on the desktop.
// The format is printf style; %s takes UTF-8 text (use qUtf8Printable for a QString).
#include <QString>
#include <cstddef>
#include <cstdint>

// Points WriteLog at the right writer for the level; path is the log file (desktop + "Log.txt").
void SetupLog(int debugLevel, const QString &logFilePath);
int LogLevel();

void WriteLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Hex dump, "%02x " per byte, perLine bytes per line (0 = only the line length limit breaks
// lines), each line starting with "prefix " when a prefix is given.
void DumpBytes(const uint8_t *bytes, size_t length, size_t perLine, const char *prefix = nullptr);
// Hex dump in groups of four bytes.
void DumpBytesGrouped(const uint8_t *bytes, size_t length, size_t perLine);
