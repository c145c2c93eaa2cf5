// The interface-text loader (any encoding) and the skin-file title check on arbitrary bytes.
#include "app/SkinCheck.h"
#include "base/TextTable.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    LoadTextTableFromBytes(bytes);
    QString found;
    SkinTitleMatches(bytes.left(520), Text(Tc::title), &found);
    return 0;
}
