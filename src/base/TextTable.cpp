/*
 * Loads the program's interface texts from an XML file into two tables. The texts table, indexed
 * by Tc, stays empty where the file lacks an entry; extraTexts, indexed by Tx, falls back to
 * built-in English. LoadTextTable checks and reads the file, decodeXml turns its bytes into text,
 * and readConfigTexts collects each top-level element's config text by element name.
 * LoadTextTableFromBytes then fills both tables by looking up "tc_" plus each key name. Text and
 * TextKeyName read the tables by enum value.
 */
#include "base/TextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <array>
#include <map>

namespace {

// Element names without their "tc_" prefix, in loading order (the order of Tc).
constexpr const char *KeyNames[TextCount] = {
    "title", "mutex", "appdata", "config", "exit", "version", "restore", "ok", "cancel", "apply",
    "protitle", "proname", "str1", "str2", "str3", "page1", "page2", "page3", "page4", "page5",
    "page6", "macro_stop", "macro_start", "macro_list", "macro_key_list", "macro_auto",
    "macro_loop", "macro_loop1", "macro_loop2", "macro_loop3", "macro_msg1", "macro_msg2",
    "macro_msg3", "macro_msg4", "macro_msg5", "macro_msg6", "macro_msg7", "macro_msg8",
    "macro_msg9", "macro_msg10", "macro_msg11", "macro_msg12", "macro_msg13", "macro_msg14",
    "macro_msg15", "macro_msg16", "macro_msg17", "macro_msg18", "macro_msg19", "macro_msg20",
    "macro_msg21", "macro_msg22", "macro_msg23", "msfun", "click", "menu", "middle", "forward",
    "back", "scrollup", "scrolldown", "mac_def", "key_off", "ms_str1", "ms_str2", "ms_str3", "PL",
    "stop", "pre_media", "next_media", "vol_up", "vol_dw", "mute", "kbmedia_stop",
    "kbmedia_search", "kbmedia_mail", "kbmedia_main", "kbmedia_explore", "kbmedia_cal",
    "kbmedia_refresh", "kbmedia_favor", "kbmedia_msel", "combokey", "media", "combo_tips", "dpi",
    "dpiadd", "dpisub", "dpiloop", "three", "fire", "rgb", "snipe", "singlekey", "windows",
    "shift", "msg1", "msg2", "msg3", "msg4", "msg5", "msg6", "msg7", "msg8", "msg9", "msg10",
    "msg11", "msg12", "msg13", "msg14", "msg15", "msg16", "msg17", "msg18", "msg19", "msg20",
    "msg21", "msg22", "msg23", "msg24", "msg25", "msg26", "msg27", "msg28", "msg29", "msg30",
    "msg31", "msg32", "msg33", "msg34", "msg35", "msg36", "msg37", "led_mode1", "led_mode2",
    "led_mode3", "led_mode4", "led_mode5", "led_mode6", "led_mode7", "led_mode8", "led_mode9",
    "led_mode10", "led_mode11", "led_mode12", "led_mode13", "led_mode14", "led_mode15",
    "led_mode16", "led_mode17", "led_mode18", "adv_str1", "adv_str2", "adv_str3", "adv_str4",
    "adv_str5", "adv_str6", "adv_str7", "adv_str8", "adv_str9", "adv_str10", "adv_str11",
    "adv_str12", "adv_str13", "adv_str14", "adv_str15", "adv_str16", "adv_str17", "adv_str18",
    "adv_str19",
};

// Element names without "tc_" and the English text of the program's own keys, in Tx order.
struct ExtraText {
    // The name without its "tc_" prefix; for example, "watch" is looked up as tc_watch.
    const char *name;
    // The UTF-8 text used before any file is loaded, and again whenever a load does not find this
    // element.
    const char *english;
};
// "combokey" appears here and in KeyNames, and both map to tc_combokey. One element of the file
// therefore sets both the Tc and the Tx text of that name.
constexpr ExtraText ExtraTexts[ExtraTextCount] = {
    {"watch", "Program to watch..."},
    {"newpro", "New profile"},
    {"morepro", "More profiles..."},
    {"rename_msg", "Name of the profile:"},
    {"watch_msg", "Program that selects this profile (part of its file name, in any case):"},
    {"promax", "There is no room for another profile."},
    {"bkfull", "A profile file holds ten macros: %1 of this profile's macros are left out. Export anyway?"},
    {"noname", "A profile needs a name: the old one is kept."},
    {"delpro", "Profile: %1"},
    {"bkdone", "%1 was exported to %2."},
    {"bkin", "Imported: %1 macros added, %2 keys or gestures reset to their defaults."},
    {"kbdenied", "The keyboard is connected, but this account may not open it. Install the udev rule (see the README) and replug the keyboard."},
    {"lockwait", "Waiting for another program writing to the keyboard…"},
    {"stcon", "Keyboard connected."},
    {"stbusy", "Keyboard connected; another program is writing to it."},
    {"stnone", "No keyboard connected. Apply stores your settings; plug the keyboard in and apply to write them."},
    {"stpro", "On the keyboard: %1."},
    {"offline", "Your settings are stored. Nothing was written to the keyboard: %1"},
    {"stedit", "Changes not applied yet."},
    {"unapp", "%1 has changes that are not applied yet."},
    {"discard", "Discard"},
    {"stay", "Stay"},
    {"watchshort", "\"%1\" has fewer than three characters: it is part of the names of many programs."},
    {"watchshared", "Also watched by: %1. The profile listed first wins."},
    {"watchmany", "\"%1\" is part of the names of %2 running programs: %3."},
    {"watchanyway", "Watch it anyway?"},
    {"protitle2", "Profiles"},
    {"select", "Select"},
    {"dup", "Duplicate"},
    {"moveup", "Move up"},
    {"movedn", "Move down"},
    {"colprog", "Program"},
    {"rowsel", "selected"},
    {"rowkb", "on the keyboard"},
    {"procount", "%1 of %2 profiles. The first three are on the profile buttons; the switch tries them in this order."},
    {"browse", "File..."},
    {"running", "Running..."},
    {"combokey", "Two or more modifiers need a key: the keyboard ignores them alone. Type a key, or keep one modifier."},
    {"notsent", "(not sent)"},
    {"keyhint", "Tick Key functions to change a key; choose Custom to paint"},
    {"fnfixed", "The Fn key cannot be changed"},
    {"laynorm", "Normal"},
    {"layfn", "Fn"},
    {"fntitle", "Fn + %1 – Current: %2"},
    {"kblist", "Keyboard"},
    {"fnnomacro", "Macros play from the normal layer only."},
    {"fnnoslot", "This key has no function with Fn held."},
    {"preview", "Preview – the keyboard's effect may differ"},
    {"eyedrop", "Use this key's colour"},
    {"fillall", "Fill all keys"},
    {"clearall", "Clear all keys"},
    {"copygrp", "Copy this group to"},
    {"grpover", "Group %1 already has painted keys. Replace them?"},
    {"colortitle", "Colour"},
    {"recent", "Recent"},
    {"nocolor", "#000000 means no colour: the key stays dark."},
    {"oddrec", "Kept as stored; the keyboard may not play it: %1"},
    {"progone", "The profile this was chosen for is no longer there; the choice was not kept."},
    {"delmacro", "Delete the macro \"%1\"? This cannot be undone."},
    {"delfolder", "Delete the folder \"%1\" and the %2 macros in it? This cannot be undone."},
    {"macroinuse", "\"%1\" was not deleted: %2 uses it."},
    {"renamefail", "\"%1\" could not be renamed: %2"},
    {"delfail", "\"%1\" could not be deleted: %2"},
    {"exportfail", "\"%1\" could not be exported: %2"},
    {"exportexists", "The folder \"%1\" is there already."},
    {"replace", "Replace"},
    {"delayscut", "Delays in a row were joined into one; %1 of them came to more than %2 ms and were cut to %2 ms."},
    {"keynow", "Now: %1"},
    {"moveinto", "\"%1\" cannot go into itself or a folder inside it."},
    {"movedeep", "\"%1\" would lie deeper than six folder levels."},
    {"nametaken", "\"%1\" is there already. Move it as \"%2\"?"},
    {"notimported", "%1 entries were not imported:\n%2"},
    {"cut", "Cut"},
    {"pastehere", "Paste here"},
    {"bytesused", "%1 / %2 bytes"},
    {"bytesfull", "Full: %1 / %2 bytes"},
    {"unpaired", "%1 key events have no press or no release to go with them"},
    {"addreleases", "Add missing releases"},
    {"filter", "Filter"},
    {"filtercount", "%1 of %2"},
    {"undo", "Undo"},
    {"redo", "Redo"},
    {"notloaded", "%1 macro files not loaded"},
    {"notloadedlist", "These files in the macro folder were not loaded:\n%1"},
    {"testplay", "Test play (on screen only)"},
    {"stopplay", "Stop test play"},
};

// Empty until LoadTextTableFromBytes runs. A Tc key the file does not carry stays empty, with no
// built-in fallback.
std::array<QString, TextCount> texts;
QString englishText(int extra)
{
    return QString::fromUtf8(ExtraTexts[extra].english);
}

// Filled with the English texts during static initialisation, so Text(Tx) gives English even if no
// text file is ever loaded.
std::array<QString, ExtraTextCount> extraTexts = [] {
    std::array<QString, ExtraTextCount> english;
    for (int i = 0; i < ExtraTextCount; ++i)
        english[size_t(i)] = englishText(i);
    return english;
}();

// The encoding of an XML file: byte-order mark, else the declared encoding, else UTF-8 when the
// bytes are valid UTF-8, else Latin-1.
QString decodeXml(const QByteArray &bytes)
{
    struct Bom {
        QByteArray mark;
        QStringConverter::Encoding encoding;
    };
    // The four-byte UTF-32LE mark begins with the two-byte UTF-16LE mark, so it must be tested
    // first. In the other order, a UTF-32LE file would be decoded as UTF-16.
    const Bom boms[] = {
        {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
        {QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
        {QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
        {QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
        {QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
    };
    for (const Bom &bom : boms) {
        if (bytes.startsWith(bom.mark)) {
            QStringDecoder decoder(bom.encoding);
            // The mark is cut off before decoding, so the text never starts with it.
            return decoder.decode(bytes.mid(bom.mark.size()));
        }
    }
    // Only the first 200 bytes, read as Latin-1, are searched for an XML declaration that names an
    // encoding. For example, encoding="windows-1252" captures windows-1252.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(200)));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        // An encoding name that Qt does not know falls through to the UTF-8 test rather than
        // failing the load.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // The decoder is stateless, so hasError reflects only this buffer. One invalid sequence
    // anywhere sends the whole file to Latin-1, which accepts every byte.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// The first "config" child of each direct child of the root, by element name; a later element
// of the same name does not count. Parsing stops at the first error, keeping what was read.
std::map<QString, QString> readConfigTexts(const QString &xml)
{
    std::map<QString, QString> found;
    QXmlStreamReader reader(xml);
    // Steps into the root element without checking its name. A file with no root yields an empty
    // map.
    if (!reader.readNextStartElement())
        return found;
    // Each direct child of the root is one text, keyed by its full element name.
    while (reader.readNextStartElement()) {
        const QString key = reader.name().toString();
        // Decided before the children are read, so a repeated element is still parsed but only its
        // first occurrence is kept.
        const bool first = found.find(key) == found.end();
        QString text;
        bool haveConfig = false;
        while (reader.readNextStartElement()) {
            // Only the first config child counts, and its text includes that of any nested
            // elements. Every other child, including a second config, is skipped.
            if (!haveConfig && reader.name() == QLatin1String("config")) {
                text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                haveConfig = true;
            } else {
                reader.skipCurrentElement();
            }
        }
        // On a parse error, the element being read is dropped along with everything after it; what
        // came before is kept.
        if (reader.hasError())
            break;
        // A first element with no config child is still stored, with empty text.
        if (first)
            found.emplace(key, text);
    }
    return found;
}

}  // namespace

// Returns a reference into the table, and the next load overwrites that entry in place.
const QString &Text(Tc key)
{
    return texts[size_t(key)];
}

const QString &Text(Tx key)
{
    return extraTexts[size_t(key)];
}

QString TextKeyName(Tc key)
{
    // For example, the first Tc key gives "tc_title". This full name is what the file's elements
    // are matched against.
    return QStringLiteral("tc_") + QLatin1String(KeyNames[int(key)]);
}

QString TextKeyName(Tx key)
{
    return QStringLiteral("tc_") + QLatin1String(ExtraTexts[int(key)].name);
}

// Rebuilds both tables from scratch. Every entry the file lacks is reset, so texts from an earlier
// load do not survive a second one.
void LoadTextTableFromBytes(const QByteArray &bytes)
{
    const std::map<QString, QString> found = readConfigTexts(decodeXml(bytes));
    for (int i = 0; i < TextCount; ++i) {
        const auto it = found.find(TextKeyName(Tc(i)));
        texts[size_t(i)] = it == found.end() ? QString() : it->second;
    }
    for (int i = 0; i < ExtraTextCount; ++i) {
        const auto it = found.find(TextKeyName(Tx(i)));
        // A Tx key falls back to English only when its element is absent. If the element is
        // present with empty or missing config text, the Tx text becomes empty.
        extraTexts[size_t(i)] = it == found.end() ? englishText(i) : it->second;
    }
}

void LoadTextTable(const QString &path)
{
    // The texts are some tens of KiB. Only a regular file is opened (a FIFO would block the
    // start), and a huge one is not read: the built-in English texts stand in for both.
    constexpr qint64 MaxTextFileBytes = 4 * 1024 * 1024;
    const QFileInfo info(path);
    QFile file(path);
    // An unusable path, a file that fails to open and an empty file all pass empty bytes on. These
    // decode to a text with no elements, so every Tc text becomes empty and every Tx text English.
    const bool usable = info.isFile() && info.size() <= MaxTextFileBytes;
    // Reading is capped again here, so a file that grew after the size check still yields at most
    // 4 MiB.
    LoadTextTableFromBytes(usable && file.open(QIODevice::ReadOnly) ? file.read(MaxTextFileBytes) : QByteArray());
}
