#pragma once
// File operations that never follow a symbolic link at the last component and never replace
// an existing entry. Each returns 0 on success or the errno value of the failure.
#include "platform/SafeFile.h"

#include <QString>

namespace FileOps {
enum class EntryType { Missing, Directory, RegularFile, SymLink, Other };

// What the path itself is (a link is reported as a link, never as what it points to).
EntryType entryType(const QString &path);
// Creates one directory (mode 0777 before the umask).
int makeDirectory(const QString &path);
// Moves from to to; fails with EEXIST when to exists (a case-only rename of the same entry is
// allowed). Never replaces anything.
int renameNoReplace(const QString &from, const QString &to);
// Copies a regular file (not a link, not a FIFO or device, at most 64 MiB) to to, which must not
// exist, through SafeWrite: to is either absent or complete, and no temporary file outlives a
// crash. With FileSync::Later the caller syncs the batch once at its end (SyncFiles).
int copyRegularFile(const QString &from, const QString &to, FileAccess access, FileSync sync = FileSync::Now);
// The same, replacing to in one step; to must be a regular file or absent.
int copyRegularFileReplacing(const QString &from, const QString &to, FileAccess access, FileSync sync = FileSync::Now);
// Reads at most maxBytes of a regular file (never a link, FIFO or device) into bytes.
int readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes);
// Removes a file or a link (the link itself), never a directory.
int removeFile(const QString &path);
// Removes an empty directory.
int removeDirectory(const QString &path);
}  // namespace FileOps
