#pragma once
// Small pieces the file helpers of this folder share: a path in the file system's encoding, and
// a descriptor closed when it goes out of scope.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <unistd.h>

inline QByteArray NativePath(const QString &path)
{
    return QFile::encodeName(path);
}

struct FileDescriptor {
    int fd = -1;
    FileDescriptor() = default;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
