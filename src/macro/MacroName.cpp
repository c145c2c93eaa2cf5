#include "macro/MacroName.h"

#include "base/TextTable.h"
#include "macro/StMacro.h"

namespace {
const QString TypedForbidden = QStringLiteral("/\\?+=-*&%!#.,<>\"|");

QString FileNameOf(const QString &name, NameUse use)
{
    return use == NameUse::Macro ? name + QStringLiteral(".mck") : name;
}
}  // namespace

bool IsSafeEntryName(const QString &name, NameUse use)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format)
            return false;
        // A surrogate only as the first half of a pair followed by its second half.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return FileNameOf(name, use).toUtf8().size() <= MaxFileNameBytes;
}

QString NormalisedEntryName(const QString &name, NameUse use)
{
    QString normal = name.trimmed();
    if (use == NameUse::Macro && normal.size() > MacroNameMax) {
        normal.truncate(MacroNameMax);
        if (normal.back().isHighSurrogate())
            normal.chop(1);
        normal = normal.trimmed();
    }
    return normal;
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
