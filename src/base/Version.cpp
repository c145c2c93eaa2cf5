#include "base/Version.h"

#include "BuildInfo.h"

QString ProgramVersion()
{
    return QStringLiteral(VARKEL_VERSION);
}

QString VersionText(const QString &tool)
{
    return tool + QLatin1Char(' ') + ProgramVersion() + QStringLiteral(
        "\n"
        "Copyright (C) the Varkel developers\n"
        "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n");
}

QString BugReportUrl()
{
    return QStringLiteral(VARKEL_BUG_URL);
}
