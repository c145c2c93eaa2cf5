#include "Commands.h"

#include "app/DataInit.h"
#include "platform/Paths.h"

bool LoadProgramData()
{
    return LoadProgramFiles(Paths::executableFolder());
}
