// Where the log goes with Debug=2: $XDG_STATE_HOME/varkel/Log.txt, ~/.local/state when the
// variable is unset, empty or relative (XDG: a relative path is invalid and ignored).
#include "app/DataInit.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(LogPath, StateFolderFromTheEnvironment)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    const QString fallback = QDir::homePath() + "/.local/state/varkel/Log.txt";
    const struct {
        const char *value;  // nullptr: unset
        QString expected;
    } cases[] = {
        {"/srv/state", "/srv/state/varkel/Log.txt"},
        {nullptr, fallback},
        {"", fallback},
        {"state", fallback},
        {"./state", fallback},
        {"~/state", fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            qputenv("XDG_STATE_HOME", c.value);
        else
            qunsetenv("XDG_STATE_HOME");
        EXPECT_EQ(DefaultLogFilePath(), c.expected);
    }
    if (wasSet)
        qputenv("XDG_STATE_HOME", saved);
    else
        qunsetenv("XDG_STATE_HOME");
}
