#pragma once
// The option loader: reads cfg.ini [OPT] into g_AppOptions, sets up the log right after Debug,
// and reads the [KEY] layout lines last.
#include <QString>
#include <vector>

class IniFile;

// Loads every option from cfg (the already read cfg.ini), then the [KEY] lines into g_defKEY.
// logFilePath is where the log goes when Debug is 2. Always succeeds.
bool LoadOptions(const IniFile &cfg, const QString &logFilePath);

// Number lists: split text at commas into at most capacity numbers of the given base; each
// piece must be a whole number (leading blanks allowed, nothing after the digits); parsing stops
// at the first piece that is not. Returns how many were read.
int ParseIntList(const QString &text, int *out, int capacity, int base = 10);
int ParseByteList(const QString &text, uint8_t *out, int capacity, int base);
