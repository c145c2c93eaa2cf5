#include "macro/MacroName.h"

#include "base/TextTable.h"

namespace {
const QString TypedForbidden = QStringLiteral("/\\?+=-*&%!#.,<>\"|");

QString FileNameOf(const QString &name, NameUse use)
{
    return use == NameUse::Macro ? name + QStringLiteral(".mck") : name;
}
}  // namespace

bool IsSafeEntryName(const QString &name, NameUse use)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return FileNameOf(name, use).toUtf8().size() <= MaxFileNameBytes;
}

bool IsValidTypedName(const QString &name, NameUse use)
{
    for (const QChar c : name)
        if (TypedForbidden.contains(c))
            return false;
    // The folder walk never enters a folder whose name starts with '$': macros saved into one
    // would be gone from the library at the next start.
    if (use == NameUse::Folder && name.startsWith(QLatin1Char('$')))
        return false;
    return IsSafeEntryName(name, use);
}

bool IsValidImportedFolderName(const QString &name)
{
    return IsSafeEntryName(name, NameUse::Folder) && !name.startsWith(QLatin1Char('.'))
        && !name.startsWith(QLatin1Char('$'));
}

QString InvalidNameText()
{
    const QString &text = Text(Tc::msg37);
    return text.isEmpty() ? QStringLiteral("Invalid file name.") : text;
}
