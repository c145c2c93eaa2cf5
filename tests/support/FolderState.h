#pragma once
// Every entry below a folder as one line (its path relative to the folder, and a digest of a
// regular file's bytes or a link's target), sorted: what a test compares before and after to
// show that nothing in the folder changed. Links are not followed and nothing but regular files
// is opened (a FIFO would block).
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

inline QStringList FolderState(const QString &folder)
{
    QStringList entries;
    const QDir root(folder);
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo entry = it.nextFileInfo();
        QString what;
        if (entry.isSymLink()) {
            what = QStringLiteral("-> ") + entry.symLinkTarget();
        } else if (entry.isFile()) {
            QFile file(entry.filePath());
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            what = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
        } else if (entry.isDir()) {
            what = QStringLiteral("/");
        }
        entries << root.relativeFilePath(entry.filePath()) + QLatin1Char(' ') + what;
    }
    entries.sort();
    return entries;
}
