// Odd stored records: what makes a key's record odd, what the tooltip says of it, and that such
// records pass through a load and a save untouched until the key is changed.
#include "SettingsFixture.h"

#include "macro/MacroList.h"
#include "settings/KeyAssignment.h"
#include "settings/KeyDescription.h"
#include "settings/OddRecord.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

namespace {
KeyFunc combo(uint8_t modifiers, uint8_t key, uint8_t key2 = 0)
{
    KeyFunc f{};
    f.funid = FunidKey;
    f.modifiers = modifiers;
    f.keyCode = key;
    f.keyCode2 = key2;
    return f;
}

KeyFunc macro(uint32_t id)
{
    KeyFunc f{};
    f.funid = 0x05000000;
    f.macroId = id;
    return f;
}

class OddRecordTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        KeyCount = MaxKeys;
        for (int k = 0; k < MaxKeys; ++k)
            profile.keys[k] = g_defKEY[k];
    }
    void TearDown() override
    {
        KeyCount = savedCount;
        SettingsFixture::TearDown();
    }
    // A profile of the layout's defaults holding one record of each odd kind, on keys 5..9.
    static ProfileRecord oddProfile(const QString &name)
    {
        ProfileRecord record = NewProfileRecord(name);
        record.keys[5].fnSlot = 52;
        record.keys[6].fn = macro(0x123);
        record.keys[7].normal.modifiers = 0x04;
        record.keys[7].normal.keyCode = 'X';
        record.keys[7].normal.keyCode2 = 'Y';
        record.keys[8].normal.keyCode = 0x6C;  // the keypad separator: no HID usage
        record.keys[9].fn = combo(0x01, 0x0C);  // Ctrl + Clr: no HID usage either
        return record;
    }

    int savedCount = KeyCount;
    ProfileRecord profile{};
};
}  // namespace

TEST_F(OddRecordTest, EachOddKindNamesItsReasonInItsLayer)
{
    const struct {
        const char *what;
        void (*make)(KeyInfo &);
        const char *normal;  // the reason in each layer
        const char *fn;
    } cases[] = {
        {"Fn slot past the table", [](KeyInfo &k) { k.fnSlot = 48; }, "", "Fn slot 48 is past the keyboard's table (0..47)"},
        {"last slot of the table", [](KeyInfo &k) { k.fnSlot = 47; }, "", ""},
        {"no slot", [](KeyInfo &k) { k.fnSlot = -1; }, "", ""},
        {"Fn-layer macro", [](KeyInfo &k) { k.fn = macro(7); }, "", "Fn layer: a macro, which plays from the normal layer only"},
        {"normal-layer macro", [](KeyInfo &k) { k.normal = macro(7); }, "", ""},
        {"second key", [](KeyInfo &k) { k.normal = combo(0x06, 'X', 'Y'); }, "second key Y (0x59) is not sent", ""},
        {"Fn second key", [](KeyInfo &k) { k.fn = combo(0x01, 'X', 'Y'); }, "", "Fn layer: second key Y (0x59) is not sent"},
        {"code without usage", [](KeyInfo &k) { k.normal = combo(0x01, 0x6C); }, "key \\ (0x6C) has no HID usage", ""},
        {"Fn code without usage", [](KeyInfo &k) { k.fn = combo(0, 0x2F); }, "", "Fn layer: key Help (0x2F) has no HID usage"},
        {"both at once", [](KeyInfo &k) { k.normal = combo(0, 0x0C, 'Q'); },
         "key Clr (0x0C) has no HID usage; second key Q (0x51) is not sent", ""},
        {"a plain combination", [](KeyInfo &k) { k.normal = combo(0x01, 'C'); }, "", ""},
        {"a media function", [](KeyInfo &k) { k.fn.funid = 0x04000026; }, "", ""},
    };
    for (const auto &c : cases) {
        ProfileRecord record = profile;
        c.make(record.keys[3]);
        EXPECT_EQ(OddRecordReason(record, 3, KeyLayer::Normal), QString::fromUtf8(c.normal)) << c.what;
        EXPECT_EQ(OddRecordReason(record, 3, KeyLayer::Fn), QString::fromUtf8(c.fn)) << c.what;
        QStringList reasons{QString::fromUtf8(c.normal), QString::fromUtf8(c.fn)};
        reasons.removeAll(QString());
        const QString both = reasons.join("; ");
        EXPECT_EQ(OddRecordReason(record, 3), both) << c.what;
        EXPECT_TRUE(OddRecordReason(record, 4).isEmpty()) << c.what;
    }
    EXPECT_TRUE(OddRecordReason(profile, -1).isEmpty());
    EXPECT_TRUE(OddRecordReason(profile, MaxKeys, KeyLayer::Fn).isEmpty());
}

// What the layout itself gives a key is never odd, however the keyboard takes it: the Fn key's
// own code has no usage, and a layout may hand out slots past 47.
TEST_F(OddRecordTest, TheLayoutsOwnRecordIsNeverOdd)
{
    g_defKEY[10].normal = combo(0, VkFn);
    g_defKEY[11].normal = combo(0, 0x6C, 'Z');
    ASSERT_GE(g_defKEY[50].fnSlot, KeyboardFnSlots);
    for (int k = 0; k < MaxKeys; ++k)
        profile.keys[k] = g_defKEY[k];
    for (int k : {10, 11, 50})
        EXPECT_TRUE(OddRecordReason(profile, k).isEmpty()) << k;
}

TEST_F(OddRecordTest, TheTooltipEndsWithTheReason)
{
    profile.keys[2].normal = combo(0x04, 'X', 'Y');
    const QString tooltip = KeyFunctionTooltip(profile, 2, {});
    const QStringList lines = tooltip.split('\n');
    ASSERT_GE(lines.size(), 2) << tooltip.toStdString();
    EXPECT_EQ(lines.last(), Text(Tx::odd_record).arg("second key Y (0x59) is not sent"));
    EXPECT_EQ(OddRecordNote(profile, 2), lines.last());
    EXPECT_TRUE(OddRecordNote(profile, 3).isEmpty());
    EXPECT_FALSE(KeyFunctionTooltip(profile, 3, {}).contains(Text(Tx::odd_record).left(10)));
}

// A pro.dct holding odd records is written back byte for byte by a load and a save; changing a
// key's layer replaces that layer's odd function, and nothing else of the store changes.
TEST_F(OddRecordTest, OddRecordsAreSavedBackByteForByteUntilTheKeyChanges)
{
    ProfileList list;
    list.append(NewProfileRecord("One"));
    list.append(oddProfile("Odd"));
    list.append(NewProfileRecord("Three"));
    const uint32_t oddId = list.at(1)->profileId;
    const QByteArray stored = ProfileStoreImage(list);
    writeFile("pro.dct", stored);
    writeFile("curid.dct", QByteArray(reinterpret_cast<const char *>(&oddId), sizeof oddId));

    SettingsStore store;
    ASSERT_TRUE(store.load());
    ProfileRecord &odd = *store.currentProfile();
    ASSERT_EQ(odd.profileId, oddId);
    for (int k = 5; k <= 9; ++k)
        EXPECT_FALSE(OddRecordReason(odd, k).isEmpty()) << "key " << k;
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readFile("pro.dct"), stored);

    // The normal layer of key 7 (a second key) and the Fn layer of key 6 (a macro) are changed.
    MacroList macros;
    ASSERT_EQ(AssignKeyFunction(odd, 7, combo(0x01, 'C'), macros), KeyAssignment::Assigned);
    ASSERT_EQ(AssignFnKeyFunction(odd, 6, combo(0x01, 'V')), FnKeyAssignment::Assigned);
    EXPECT_TRUE(OddRecordReason(odd, 7).isEmpty());
    EXPECT_TRUE(OddRecordReason(odd, 6).isEmpty());
    for (int k : {5, 8, 9})
        EXPECT_FALSE(OddRecordReason(odd, k).isEmpty()) << "key " << k;
    ASSERT_TRUE(store.save());
    const QByteArray saved = readFile("pro.dct");
    ASSERT_EQ(saved.size(), stored.size());
    const qsizetype keys = sizeof(ProfileRecord) + offsetof(ProfileRecord, keys);
    const qsizetype fn6 = keys + 6 * sizeof(KeyInfo) + offsetof(KeyInfo, fn);
    const qsizetype normal7 = keys + 7 * sizeof(KeyInfo);
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const bool changedKey = (i >= fn6 && i < fn6 + qsizetype(sizeof(KeyFunc)))
            || (i >= normal7 && i < normal7 + qsizetype(sizeof(KeyFunc)));
        if (!changedKey && saved[i] != stored[i]) {
            ADD_FAILURE() << "byte " << i << " changed outside the two changed layers";
            break;
        }
    }
    EXPECT_NE(saved, stored);
}
