#pragma once
// The diagnostic log. Debug level 0: silent; 1: texts go to standard error (the "debugger
// output"); 2: each call appends one time-stamped line to the log file, Log.txt in the user's
// state folder ($XDG_STATE_HOME/varkel, made when missing).
// The format is printf style; %s takes UTF-8 text (use qUtf8Printable for a QString).
#include <QString>
#include <cstddef>
#include <cstdint>

// Points WriteLog at the right writer for the level; path is the log file. At level 2 its folder
// is made when missing; a log file that cannot be made or opened is reported on standard error in
// one line, with the path and the reason, and the log goes to standard error instead.
void SetupLog(int debugLevel, const QString &logFilePath);
int LogLevel();

void WriteLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Hex dump, "%02x " per byte, perLine bytes per line (0 = only the line length limit breaks
// lines), each line starting with "prefix " when a prefix is given.
void DumpBytes(const uint8_t *bytes, size_t length, size_t perLine, const char *prefix = nullptr);
// Hex dump in groups of four bytes.
void DumpBytesGrouped(const uint8_t *bytes, size_t length, size_t perLine);
