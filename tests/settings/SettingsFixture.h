/*
 * Resets the global g_defKEY and GestureDefaults tables before each test to values that differ
 * from key to key, so records built from them can be told apart and compared byte by byte. The
 * helpers resolve file names against the data folder the base fixture prepares and turn records
 * into raw bytes.
 */
#pragma once
// Shared set-up of the settings tests: a recognisable default layout, default options, the
// profile name text, and a temporary data folder with the log written into it.
#include "base/Folders.h"
#include "base/Log.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "settings/ProfileRecord.h"
#include "support/DataFolderFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>

class SettingsFixture : public DataFolderFixture {
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        // Key i gets matrix index and left both equal to i, and its normal key code cycles through
        // 26 values.
        for (int i = 0; i < MaxKeys; ++i) {
            KeyInfo &key = g_defKEY[i];
            std::memset(&key, 0, sizeof key);
            key.normal.funid = FunidKey;
            key.normal.keyCode = uint8_t(0x41 + i % 26);
            key.normal.matrixIndex = i;
            key.normal.left = i;
            // Only keys below MaxFnSlots get an Fn slot; the rest hold -1.
            key.fnSlot = i < MaxFnSlots ? i : -1;
            key.fn.funid = 0x03000021;
        }
        for (int g = 0; g < GestureCount; ++g) {
            // Gestures use matrix indexes 100 and up, and a funid that grows with g.
            std::memset(&GestureDefaults[g], 0, sizeof(KeyInfo));
            GestureDefaults[g].normal.funid = 0x03000021 + uint32_t(g);
            GestureDefaults[g].normal.matrixIndex = 100 + g;
        }
        // Sets the tc_proname text; the default names SettingsStoreTest expects, Profile1 to
        // Profile3, begin with it.
        LoadTextTableFromBytes("<texts><tc_proname><config>Profile</config></tc_proname></texts>");
    }

    QString path(const QString &name) const { return DataFolder() + name; }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray bytesOf(const ProfileRecord &record)
    {
        return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
    }
    // A record filled with a byte pattern, with the fields that index tables in range.
    static ProfileRecord patterned(uint32_t id)
    {
        ProfileRecord record;
        auto *bytes = reinterpret_cast<uint8_t *>(&record);
        for (size_t i = 0; i < sizeof record; ++i)
            bytes[i] = uint8_t(i * 7 + id);
        record.profileId = id;
        record.layerIndex = 0;
        // These values pass the check: fnSlot 63 on even keys is the largest accepted (64 fails),
        // and key matrix indexes run backwards from 131.
        record.lightingMode = 5;
        record.nCurGameGroup = 4;
        for (int k = 0; k < MaxKeys; ++k) {
            record.keys[k].normal.matrixIndex = MaxKeys - 1 - k;
            record.keys[k].fnSlot = k % 2 ? -1 : 63;
        }
        for (KeyInfo &g : record.gestures)
            g.normal.matrixIndex = 131;
        return record;
    }
};
