/*
 * Reads the [OPT] section of option files into the global g_AppOptions, and rewrites single lines
 * of a user's option file. LoadOptions resets every field, reads each key with its fallback, sets
 * up the log right after Debug, and ends by passing the same file to LoadKeySection.
 * LoadUserOptions, run afterwards, overwrites a fixed set of fields from the user's file and
 * records which ones it took. WithOptionLine edits file bytes in memory, and WriteUserOption wraps
 * it between a safe read and a private safe write.
 */
#include "config/OptionFile.h"

#include "base/Log.h"
#include "base/UserPrompt.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/NumberText.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>

AppOptions g_AppOptions;

namespace {

const QString Opt = QStringLiteral("OPT");
constexpr int ShortText = 50;   // rect and point texts: up to 49 characters
constexpr int LongText = 260;   // list texts: up to 259 characters

// Reads the leading run of numbers, stopping at capacity or at the first piece that is not a
// number. So "1,2,x,4" gives 2, and empty text (one empty piece) gives 0. Pieces past capacity are
// ignored without error. Each value is converted to T as is, so 300 stored as uint8_t becomes 44.
template <typename T>
int parseList(const QString &text, T *out, int capacity, int base)
{
    int count = 0;
    for (QStringView piece : QStringView(text).split(QLatin1Char(','))) {
        if (count == capacity)
            break;
        int64_t value = 0;
        if (ParseNumberPiece(piece, base, &value) != PieceResult::Number)
            break;
        out[count++] = T(value);
    }
    return count;
}

void showError(const char *text)
{
    ShowPrompt(QString::fromLatin1(text), QStringLiteral("Error"), PromptIcon::Error);
}

// A missing or empty key quietly keeps the default. A list that does not give four numbers, such
// as "0,0,800", shows a prompt and also keeps the default.
OptRect readRect(const IniFile &cfg, const char *key, OptRect defaultRect)
{
    const QString text = cfg.readString(Opt, QLatin1String(key), QString(), ShortText);
    if (text.isEmpty())
        return defaultRect;
    int v[4];
    if (parseList(text, v, 4, 10) != 4) {
        showError("Wrong rect num");
        return defaultRect;
    }
    return {v[0], v[1], v[2], v[3]};
}

OptPoint readPoint(const IniFile &cfg, const char *key, OptPoint defaultPoint)
{
    const QString text = cfg.readString(Opt, QLatin1String(key), QString(), ShortText);
    if (text.isEmpty())
        return defaultPoint;
    int v[2];
    if (parseList(text, v, 2, 10) != 2) {
        showError("Wrong POINT num");
        return defaultPoint;
    }
    return {v[0], v[1]};
}

// Reads decimal R,G,B packed as 0x00BBGGRR. Missing or unreadable pieces stay 0 without a prompt,
// so "255,128" gives 0x0080FF and a missing key gives 0.
uint32_t readColour(const IniFile &cfg, const char *key)
{
    const QString text = cfg.readString(Opt, QLatin1String(key), QString(), LongText);
    if (text.isEmpty())
        return 0;
    uint8_t rgb[3] = {0, 0, 0};
    parseList(text, rgb, 3, 10);
    return rgb[0] | (uint32_t(rgb[1]) << 8) | (uint32_t(rgb[2]) << 16);
}

// A colour of which 0 means "not set": 0 becomes pure red (255).
uint32_t readMarkColour(const IniFile &cfg, const char *key)
{
    const uint32_t colour = readColour(cfg, key);
    // "0,0,0" also reads as 0 here, so it too becomes 255.
    return colour == 0 ? 255 : colour;
}

int readInt(const IniFile &cfg, const char *key, int defaultValue)
{
    return cfg.readInt(Opt, QLatin1String(key), defaultValue);
}

// Six hexadecimal bytes, all or nothing: on any shortfall, LEDParam keeps the value AppOptions{}
// gave it.
void readLedParam(const IniFile &cfg, AppOptions &o)
{
    const QString text = cfg.readString(Opt, QStringLiteral("LEDParam"), QString(), LongText);
    if (text.isEmpty())
        return;
    std::array<uint8_t, 6> bytes{};
    if (parseList(text, bytes.data(), 6, 16) != 6) {
        showError("LED Param error");
        return;
    }
    o.LEDParam = bytes;
}

void readPassword(const IniFile &cfg, AppOptions &o)
{
    // PSD is cleared first, so a missing key leaves no password. Bytes that a failed parse has
    // already written are wiped again below rather than kept partly.
    o.PSD = {};
    const QString text = cfg.readString(Opt, QStringLiteral("PSD"), QString(), LongText);
    if (text.isEmpty())
        return;
    if (parseList(text, o.PSD.data(), 6, 16) != 6) {
        showError("Psd value error");
        o.PSD = {};
    }
}

// The list is the key index followed by x,y pairs of polygon points.
void readPolygonKey(const IniFile &cfg, AppOptions &o)
{
    const QString text = cfg.readString(Opt, QStringLiteral("UnRectKey"), QString(), LongText);
    if (text.isEmpty())
        return;
    int v[50];
    const int count = parseList(text, v, 50, 10);
    // At least nine numbers are needed: the index and four points. A count of 9 gives (9 - 1) / 2
    // = 4 and is read; a count of 8 gives 3 and is skipped.
    if ((count - 1) / 2 <= 3)
        return;
    o.UnRectKeyIndex = v[0];
    int points = 0;
    // Pairs are taken until an x of 0 or until MaxPolygonPoints points are read. A lone number
    // left at the end is ignored.
    for (int i = 1; i + 1 < count && points < MaxPolygonPoints; i += 2) {
        if (v[i] == 0)
            break;
        o.UnRectPoints[points++] = {v[i], v[i + 1]};
    }
    o.UnRectPointCount = points;
    // When the last point differs from the first, a prompt says so, but the points are kept.
    if (points > 0 && o.UnRectPoints[points - 1] != o.UnRectPoints[0])
        showError("EnterPt[0]!=EnterPt[Last] ");
}

// Keys LedOpt1 to LedOpt<LedOptCount> each fill one row. Up to 27 numbers are parsed but only the
// first six are stored, with unread ones as 0; a missing key keeps the row's default.
void readLedModes(const IniFile &cfg, AppOptions &o)
{
    for (int n = 1; n <= LedOptCount; ++n) {
        const QString text = cfg.readString(Opt, QStringLiteral("LedOpt%1").arg(n), QString(), LongText);
        if (text.isEmpty())
            continue;
        uint8_t numbers[27] = {};
        parseList(text, numbers, 27, 10);
        for (int p = 0; p < 6; ++p)
            o.LedOpt[n - 1][p] = numbers[p];
    }
}

}  // namespace

int ParseIntList(const QString &text, int *out, int capacity, int base)
{
    return parseList(text, out, capacity, base);
}

int ParseByteList(const QString &text, uint8_t *out, int capacity, int base)
{
    return parseList(text, out, capacity, base);
}

bool LoadOptions(const IniFile &cfg, const QString &logFilePath)
{
    AppOptions &o = g_AppOptions;
    // Resets to the built-in defaults, which the readRect and readPoint calls below also pass as
    // fallbacks.
    o = AppOptions{};
    o.Debug = readInt(cfg, "Debug", 0);
    // The log is set up from the Debug value just read, before any other option is read.
    SetupLog(o.Debug, logFilePath);

    o.Suwnd = readInt(cfg, "Suwnd", 0);
    o.MatchStr = readInt(cfg, "MatchStr", 0);
    o.Macro_Opt_X = readInt(cfg, "Macro_Opt_X", 350);
    o.BtnTips = readInt(cfg, "BtnTips", 0);
    o.rcKB = readRect(cfg, "rcKB", o.rcKB);
    o.ApplyNow = readInt(cfg, "ApplyNow", 0);
    o.VID = uint16_t(readInt(cfg, "VID", 0));
    o.PID = uint16_t(readInt(cfg, "PID", 0));
    o.USBString = cfg.readString(Opt, QStringLiteral("USBString"), QString(), 30);
    o.appdir = cfg.readString(Opt, QStringLiteral("appdir"), QString(), 30);
    if (o.appdir.isEmpty())
        showError("APPDATA=NULL");
    o.Title = cfg.readString(Opt, QStringLiteral("Title"), QString(), 100);
    o.Pop = int16_t(readInt(cfg, "Pop", 0));
    o.TrayIcon = int16_t(readInt(cfg, "TrayIcon", 2));
    o.GoWithNoDev = readInt(cfg, "GoWithNoDev", 0);
    o.Gest = readInt(cfg, "Gest", 0);
    o.LedMask = readInt(cfg, "LedMask", 0);
    o.AlwaysGameMode = readInt(cfg, "AlwaysGameMode", 1);
    o.KeyUnSet = readInt(cfg, "KeyUnSet", -1);
    o.ShowLED = readInt(cfg, "ShowLED", 1);
    o.MinDelay = readInt(cfg, "MinDelay", 10);
    o.MacroDir = readInt(cfg, "MacroDir", 0);
    o.MacroHasMsKey = readInt(cfg, "MacroHasMsKey", 0);
    o.ListTrans = int16_t(readInt(cfg, "ListTrans", 0));
    o.rcMacroList = readRect(cfg, "rcMacroList", o.rcMacroList);
    o.rcKeyList = readRect(cfg, "rcKeyList", o.rcKeyList);
    readLedParam(cfg, o);
    readPolygonKey(cfg, o);
    o.ptMin = readPoint(cfg, "ptMin", o.ptMin);
    o.ptExit = readPoint(cfg, "ptExit", o.ptExit);
    o.ptApplyBtn = readPoint(cfg, "ptApplyBtn", o.ptApplyBtn);
    o.ApplyH = readInt(cfg, "ApplyH", 6);
    o.BtnWH = readPoint(cfg, "BtnWH", o.BtnWH);
    o.MinBtnWH = readPoint(cfg, "MinBtnWH", o.MinBtnWH);
    readPassword(cfg, o);
    o.Txt_clr = readColour(cfg, "Txt_clr");
    o.Btn_txt_clr_nr = readColour(cfg, "Btn_txt_clr_nr");
    o.Btn_txt_clr_ov = readColour(cfg, "Btn_txt_clr_ov");
    o.Btn_txt_clr_dn = readColour(cfg, "Btn_txt_clr_dn");
    o.Menu_txt_clr_nr = readColour(cfg, "Menu_txt_clr_nr");
    o.Menu_txt_clr_ov = readColour(cfg, "Menu_txt_clr_ov");
    o.Menu_txt_clr_dn = readColour(cfg, "Menu_txt_clr_dn");
    o.LstBox_txt_clr_nr = readColour(cfg, "LstBox_txt_clr_nr");
    o.LstBox_txt_clr_dn = readColour(cfg, "LstBox_txt_clr_dn");
    o.LstBox_bkg_clr = readColour(cfg, "LstBox_bkg_clr");
    o.LstBox_item_clr = readColour(cfg, "LstBox_item_clr");
    o.ClrKeyOv = readMarkColour(cfg, "ClrKeyOv");
    o.ClrKeyDn = readMarkColour(cfg, "ClrKeyDn");
    o.ClrKeyHasFunc = readMarkColour(cfg, "ClrKeyHasFunc");
    readLedModes(cfg, o);

    LoadKeySection(cfg);
    return true;
}

namespace {
// Refilled by each LoadUserOptions and handed out by reference through UserOptionNames.
QStringList userOptionNames;
}  // namespace

QString UserOptionsPath()
{
    return Paths::userConfigFolder() + QStringLiteral("/varkel/cfg.ini");
}

void LoadUserOptions(const IniFile &user, const QString &path, const QString &logFilePath)
{
    AppOptions &o = g_AppOptions;
    userOptionNames.clear();
    // These options are plain ints. Keys are matched case-insensitively and recorded under these
    // spellings, whatever case the file uses.
    const struct {
        const char *name;
        int *value;
    } numbers[] = {
        {"Suwnd", &o.Suwnd}, {"BtnTips", &o.BtnTips}, {"ApplyNow", &o.ApplyNow},
        {"GoWithNoDev", &o.GoWithNoDev}, {"MacroDir", &o.MacroDir}, {"Debug", &o.Debug},
    };
    for (const QString &key : user.keys(Opt)) {
        const auto number = std::find_if(std::begin(numbers), std::end(numbers),
                                         [&](const auto &n) { return key.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0; });
        if (number != std::end(numbers)) {
            *number->value = readInt(user, number->name, *number->value);
            userOptionNames << QLatin1String(number->name);
        } else if (key.compare(QLatin1String("TrayIcon"), Qt::CaseInsensitive) == 0) {
            o.TrayIcon = int16_t(readInt(user, "TrayIcon", o.TrayIcon));
            userOptionNames << QStringLiteral("TrayIcon");
        } else if (key.compare(QLatin1String("PSD"), Qt::CaseInsensitive) == 0) {
            // readPassword clears PSD first, so a bad PSD line in the user's file leaves no
            // password.
            readPassword(user, o);
            userOptionNames << QStringLiteral("PSD");
        } else if (key.compare(QLatin1String(RecentColoursKey), Qt::CaseInsensitive) == 0) {
            // Not an option: the colour chooser reads and writes it itself.
        } else {
            WriteLog("%s: %s is not an option a user may set here; it is ignored", qUtf8Printable(path), qUtf8Printable(key));
        }
    }
    // The log is rebuilt only when Debug came from the user's file.
    if (userOptionNames.contains(QStringLiteral("Debug")))
        SetupLog(o.Debug, logFilePath);
}

const QStringList &UserOptionNames()
{
    return userOptionNames;
}

namespace {
// One line of an option file and the line ending after it (none on a last line without one).
struct TextLine {
    QString text;
    QString ending;
};

// Lines end at CR LF, LF or a bare CR, as the reader takes them.
std::vector<TextLine> splitKeepingEndings(const QString &text)
{
    std::vector<TextLine> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        // CR followed by LF counts as one ending. For example, "a\r\nb" gives {"a", "\r\n"} and
        // then {"b", ""}.
        const bool crlf = c == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n');
        const qsizetype length = crlf ? 2 : 1;
        lines.push_back({text.mid(start, at - start), text.mid(at, length)});
        at += length - 1;
        start = at + 1;
    }
    if (start < text.size())
        lines.push_back({text.mid(start), QString()});
    return lines;
}

// The section a line opens ("[OPT]" gives "OPT"), as the reader takes it; null when it opens none.
QString sectionOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    // Without a closing bracket, the rest of the line is the name, so "[OPT" opens OPT.
    const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
    // A line like "[]" still opens a section, so a null name becomes an empty non-null string;
    // callers take null to mean no section.
    return name.isNull() ? QStringLiteral("") : name;
}

// The key of an entry line, or empty for blank lines, comments and lines without '='.
QString keyOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    // Only ';' marks a comment. The key is the text before the first '=', trimmed.
    if (trimmed.startsWith(QLatin1Char(';')) || eq < 0)
        return {};
    return trimmed.left(eq).trimmed();
}
}  // namespace

QByteArray WithOptionLine(const QByteArray &file, const QString &key, const QString &value)
{
    // A UTF-8 byte-order mark is set aside before decoding and put back in front on output.
    static const QByteArray Bom("\xEF\xBB\xBF");
    const bool bom = file.startsWith(Bom);
    std::vector<TextLine> lines = splitKeepingEndings(QString::fromUtf8(bom ? file.mid(Bom.size()) : file));
    // New lines use the file's first line ending, or LF when no line has one.
    QString eol = QStringLiteral("\n");
    for (const TextLine &line : lines)
        if (!line.ending.isEmpty()) {
            eol = line.ending;
            break;
        }
    const QString entry = key + QLatin1Char('=') + value;

    // The first [OPT] section: where it is, its last entry, and the lines of the key in it.
    qsizetype section = -1, lastEntry = -1;
    std::vector<qsizetype> keyLines;
    for (qsizetype n = 0; n < qsizetype(lines.size()); ++n) {
        const QString opens = sectionOf(lines[size_t(n)].text);
        if (!opens.isNull()) {
            // A second section header after [OPT] ends the scan, so only the first [OPT] section
            // is ever changed.
            if (section >= 0)
                break;
            if (opens.compare(Opt, Qt::CaseInsensitive) == 0)
                section = lastEntry = n;
            continue;
        }
        if (section < 0)
            continue;
        const QString lineKey = keyOf(lines[size_t(n)].text);
        // Blank and comment lines do not move lastEntry, so a new entry goes before any trailing
        // comments and blanks.
        if (lineKey.isEmpty())
            continue;
        lastEntry = n;
        if (lineKey.compare(key, Qt::CaseInsensitive) == 0)
            keyLines.push_back(n);
    }

    if (!keyLines.empty()) {
        lines[size_t(keyLines.front())].text = entry;
        for (auto later = keyLines.rbegin(); later + 1 != keyLines.rend(); ++later)
            lines.erase(lines.begin() + *later);
    } else if (section >= 0) {
        TextLine &after = lines[size_t(lastEntry)];
        // A last line without an ending gets one; otherwise the new entry would be joined onto it.
        if (after.ending.isEmpty())
            after.ending = eol;
        lines.insert(lines.begin() + lastEntry + 1, TextLine{entry, eol});
    } else {
        if (!lines.empty() && lines.back().ending.isEmpty())
            lines.back().ending = eol;
        lines.push_back({QStringLiteral("[") + Opt + QLatin1Char(']'), eol});
        lines.push_back({entry, eol});
    }

    QString text;
    for (const TextLine &line : lines)
        text += line.text + line.ending;
    return (bom ? Bom : QByteArray()) + text.toUtf8();
}

FileResult WriteUserOption(const QString &path, const QString &key, const QString &value)
{
    constexpr qint64 MaxUserOptionBytes = 1024 * 1024;  // as the option reader takes
    auto failed = [&path](const FileResult &result, const char *what) {
        const QString reason = QStringLiteral("%1 could not be %2: %3").arg(path, QLatin1String(what), result.reason);
        return FileResult{result.error, reason};
    };
    QByteArray bytes;
    // A missing file (ENOENT) is treated as empty, and its folder is prepared privately. Any other
    // read failure returns before writing, leaving the file untouched.
    if (const FileResult read = SafeRead(path, MaxUserOptionBytes, bytes); !read) {
        if (read.error != ENOENT)
            return failed(read, "read");
        bytes.clear();
        bool tightened = false;
        if (const FileResult folder = PreparePrivateFolder(QFileInfo(path).absolutePath(), tightened); !folder)
            return failed(folder, "written");
    }
    // The whole file is replaced, with private access.
    if (const FileResult written = SafeWrite(path, WithOptionLine(bytes, key, value), ExistingFile::Replace,
                                             FileAccess::Private);
        !written)
        return failed(written, "written");
    return {};
}
