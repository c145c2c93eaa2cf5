// The skin check on arbitrary mak.skn files, read from a temporary program folder as at start-up:
// the answer must be the one the whole file gives (the title never lies past what the check
// reads), and a match must have found the title itself, ASCII case aside.
#include "app/SkinCheck.h"
#include "base/Folders.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
// The shipped title (tc_title of text.xml), so the skin the build writes matches.
const QString Title = QStringLiteral("Varkel Keyboard");

QString skinFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid() || !QDir(folder.path()).mkpath(QStringLiteral("skins")))
        std::abort();
    SetProgramFolder(folder.path() + QLatin1Char('/'));
    SetWindowTitle(Title);
    return folder.path() + QStringLiteral("/skins/");
}

void writeSkin(const QByteArray &bytes)
{
    static const QString path = skinFolder() + QStringLiteral("mak.skn");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    writeSkin(bytes);
    QString found;
    const bool whole = SkinTitleMatches(bytes, Title, &found);
    if (CheckSkin() != whole)
        std::abort();
    if (whole && found.compare(Title, Qt::CaseInsensitive) != 0)
        std::abort();
    if (found.contains(QChar(0)) || found.size() > qMax<qsizetype>(0, (bytes.size() - 192) / 2))
        std::abort();
    return 0;
}
