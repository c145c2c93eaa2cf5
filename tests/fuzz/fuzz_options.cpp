// The INI reader and every loader of the option and layout files on arbitrary bytes.
#include "base/UserPrompt.h"
#include "config/KeyLayout.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"

#include <QByteArray>

namespace {
class SilentPrompt : public UserPrompt {
public:
    void message(const QString &, const QString &, PromptIcon) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SilentPrompt prompt;
    SetUserPrompt(&prompt);
    const IniFile ini = IniFile::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ResetKeyTables();
    LoadOptions(ini, QString());
    LoadLedKeys(ini);
    LoadFnKeys(ini);
    LoadGestures(ini);
    for (int i = 0; i < KeyCount; ++i)
        PrimaryKeyCode(g_defKEY[i].normal);
    return 0;
}
