/*
 * Tests the text table. Texts come from XML elements named by key, such as tc_title; a key's text
 * is the first config child of the first element with that name, with entities decoded. Text()
 * looks texts up by the Tc and Tx enums, and TextKeyName gives the element name. Loading reads
 * UTF-8, UTF-16 and UTF-32 with a byte order mark, and Latin-1 whether declared or not. A broken
 * document keeps what was read before the error. A missing file leaves every Tc text empty, while
 * Tx texts fall back to English one at a time.
 */
#include "base/TextTable.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

QString document(const QString &declaration)
{
    // The document covers an entity and a character reference, an element with no config child,
    // and a non-config child before two config children. It also holds a second tc_cancel element
    // that must be ignored, under a root of any name.
    return declaration +
           QStringLiteral("<anything><tc_title><config>Grüße &amp; &#x263A;</config></tc_title>"
                          "<tc_ok>OK without config</tc_ok>"
                          "<tc_cancel><other>x</other><config>Cancel</config><config>second</config></tc_cancel>"
                          "<tc_cancel><config>later duplicate</config></tc_cancel>"
                          "<tc_msg37><config>last</config></tc_msg37></anything>");
}

void expectLoaded(const char *what)
{
    EXPECT_EQ(Text(Tc::title), QStringLiteral("Grüße & \u263A")) << what;
    EXPECT_EQ(Text(Tc::ok), QString()) << what;  // text without a "config" child is empty
    EXPECT_EQ(Text(Tc::cancel), QStringLiteral("Cancel")) << what;
    EXPECT_EQ(Text(Tc::msg37), QStringLiteral("last")) << what;
    EXPECT_EQ(Text(Tc::apply), QString()) << what;  // a key the file lacks
}

}  // namespace

TEST(TextTable, KeyNamesFollowTheLoadingOrder)
{
    // The Tc order sets each key's element name; a renumbered entry would read another text.
    EXPECT_EQ(TextKeyName(Tc::title), QStringLiteral("tc_title"));
    EXPECT_EQ(TextKeyName(Tc::macro_msg23), QStringLiteral("tc_macro_msg23"));
    EXPECT_EQ(TextKeyName(Tc::PL), QStringLiteral("tc_PL"));
    EXPECT_EQ(TextKeyName(Tc::led_mode18), QStringLiteral("tc_led_mode18"));
    EXPECT_EQ(TextKeyName(Tc::adv_str19), QStringLiteral("tc_adv_str19"));
}

TEST(TextTable, ReadsEveryEncoding)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"utf-8 plain", document({}).toUtf8()},
        {"utf-8 bom", "\xEF\xBB\xBF" + document({}).toUtf8()},
        {"utf-16le bom", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                             .encode(document("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"))},
        {"utf-16be bom", QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)
                             .encode(document({}))},
        {"utf-32le bom", QStringEncoder(QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom)
                             .encode(document({}))},
        {"utf-32be bom", QStringEncoder(QStringConverter::Utf32BE, QStringConverter::Flag::WriteBom)
                             .encode(document({}))},
        {"declared latin-1", QStringEncoder(QStringConverter::Latin1)
                                 .encode(document("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"))},
        {"undeclared latin-1", QStringEncoder(QStringConverter::Latin1).encode(document({}))},
    };
    for (const Case &c : cases) {
        // Loading empty bytes between cases keeps one case's texts from standing in for the next.
        LoadTextTableFromBytes({});
        LoadTextTableFromBytes(c.bytes);
        expectLoaded(c.name);
    }
}

TEST(TextTable, BrokenOrMissingFilesLeaveTheRestEmpty)
{
    // The title comes before the point where the document breaks and is kept; tc_ok is cut off and
    // stays empty.
    LoadTextTableFromBytes("<r><tc_title><config>Kept</config></tc_title><tc_ok><config>broken</r>");
    EXPECT_EQ(Text(Tc::title), QStringLiteral("Kept"));
    EXPECT_EQ(Text(Tc::ok), QString());

    // A missing file also drops the title read just before, so each load replaces the whole table.
    LoadTextTable(QStringLiteral("/nonexistent/text.xml"));
    for (int i = 0; i < TextCount; ++i)
        EXPECT_TRUE(Text(Tc(i)).isEmpty()) << i;
}

// The program's own texts come from their keys beside the 170 and fall back to English one by
// one; they never shift or take a text of the 170.
TEST(TextTable, OwnTextsAreReadBesideTheRestOrEnglish)
{
    LoadTextTableFromBytes("<texts><tc_protitle><config>Profil</config></tc_protitle>"
                           "<tc_newpro><config>Neues Profil</config></tc_newpro>"
                           "<tc_adv_str19><config>Tempo</config></tc_adv_str19></texts>");
    EXPECT_EQ(Text(Tx::new_profile), QStringLiteral("Neues Profil"));
    // more_profiles is the only Tx key absent here, so it alone falls back to English while the
    // others keep the loaded German.
    EXPECT_EQ(Text(Tx::more_profiles), QStringLiteral("More profiles..."));
    EXPECT_EQ(Text(Tc::protitle), QStringLiteral("Profil"));
    EXPECT_EQ(Text(Tc::adv_str19), QStringLiteral("Tempo"));
    EXPECT_EQ(TextKeyName(Tx::watch_program), QStringLiteral("tc_watch"));

    LoadTextTableFromBytes({});
    EXPECT_EQ(Text(Tx::new_profile), QStringLiteral("New profile"));
    EXPECT_EQ(Text(Tx::watch_program), QStringLiteral("Program to watch..."));
}

// The shipped text.xml carries every text, the program's own ones included.
TEST(TextTable, TheShippedFileHasEveryKey)
{
    QFile file(QStringLiteral(VARKEL_SOURCE_DIR "/data/text.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    for (int i = 0; i < TextCount; ++i)
        EXPECT_TRUE(xml.contains("<" + TextKeyName(Tc(i)).toUtf8() + "><config>")) << i;
    for (int i = 0; i < ExtraTextCount; ++i)
        EXPECT_TRUE(xml.contains("<" + TextKeyName(Tx(i)).toUtf8() + "><config>")) << i;
}
