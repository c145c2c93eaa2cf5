/*
 * Builds the custom-lighting LED buffer for the profile's current game group. Each key that has a
 * default function takes its 32-bit colour word from that group, indexed by the key's matrix
 * position. The word is split into three byte planes at the key's LED position. Keys with an
 * unusable matrix or LED index are logged and skipped.
 */
#include "apply/LedTable.h"

#include "apply/KeyTable.h"
#include "base/Log.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "macro/MacroList.h"
#include "settings/ProfileRecord.h"

#include <algorithm>

LedBuffer BuildLedTable(const ProfileRecord &profile)
{
    LedBuffer led{};
    const int g = profile.nCurGameGroup;
    const int keys = std::clamp(LedKeyCount, 0, MaxKeys);
    for (int i = 0; i < keys; ++i) {
        if (g_defKEY[i].normal.funid == 0)
            continue;
        const int L = LedKeyTable[i].normal.matrixIndex;
        const int matrix = g_defKEY[i].normal.matrixIndex;
        if (!IsMatrixIndex(L) || !IsMatrixIndex(matrix)) {
            WriteLog("ERROR: GET Key(Func=%s, MatrixInx=%d)", qUtf8Printable(FunctionLabel(profile.keys[i].normal, MacroNameOf)),
                     matrix);
            continue;
        }
        if (g >= GameGroupCount)
            break;
        const uint32_t w = profile.groupKeyColours[g][matrix];
        // Bits 16–23 go to plane 0, bits 8–15 to plane 1 and bits 0–7 to plane 2. For example, w =
        // 0x00112233 at L = 5 writes 0x11, 0x22 and 0x33 at offsets 5, 137 and 269.
        const uint8_t planes[3] = {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
        for (size_t plane = 0; plane < 3; ++plane)
            led[plane * LedPlaneSize + size_t(L)] = planes[plane];
        if (matrix == 0 && w != 0)
            WriteLog("Led[%d][0~2][%03d] = RGB(%d, %d, %d), dwMatrixInx=%d", matrix, L, planes[0], planes[1],
                     planes[2], matrix);
    }
    if (LogLevel() != 0) {
        WriteLog("ColorGroup[%d]:", g);
        DumpBytes(led.data(), 3 * LedPlaneSize, LedPlaneSize);
    }
    return led;
}
