#pragma once
// Reading and writing the user's files so that nothing is lost and nothing outside is trusted.
//
// SafeWrite puts the bytes into an unnamed temporary file in the target's folder, checks every
// write, and only then links the complete file into place: a full disk, a quota or a crash leave
// the old file as it was and no temporary file behind. A target that is a link or not a regular
// file is refused. SafeRead opens without blocking (a FIFO cannot hang it), accepts only a
// regular file (a link to one is fine) and refuses one larger than its kind can be.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The outcome of a file operation: the errno of the failure (0 on success) and its reason in words.
struct FileResult {
    int error = 0;
    QString reason;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    static FileResult fromErrno(int error);
};

enum class ExistingFile { Replace, Refuse };  // what a write does with an existing regular file
enum class FileAccess { Private, Shared };    // 0600, or 0666 less the umask (a file given away)
enum class FileSync { Now, Later };           // Later: one of a batch that SyncFiles ends

// Writes bytes as the whole content of path.
FileResult SafeWrite(const QString &path, QByteArrayView bytes, ExistingFile existing, FileAccess access,
                     FileSync sync = FileSync::Now);
// The one sync at the end of a batch of writes with FileSync::Later into folder's file system.
FileResult SyncFiles(const QString &folder);

// Reads the whole of a regular file of at most maxBytes.
FileResult SafeRead(const QString &path, qint64 maxBytes, QByteArray &bytes);

// "pro.dct could not be written: No space left on device" (the file's name, not its folder).
QString WriteFailureText(const QString &path, const FileResult &result);
QString ReadFailureText(const QString &path, const FileResult &result);

// The user's private folder: created 0700 when missing (its parents as usual); an existing one
// that others may read or enter is narrowed to 0700 (tightened is then true). A link or a
// non-folder in its place is refused.
FileResult PreparePrivateFolder(const QString &folder, bool &tightened);

// A write beyond the file-size limit then fails with EFBIG, to be reported like a full disk,
// instead of ending the process with SIGXFSZ.
void ReportFileSizeLimitAsError();
