#pragma once
// An INI file read once, answering like the Windows profile functions for well-formed files:
// section and key names compared without regard to case; only the first section of a name is
// searched and in it the first line of a key wins; blanks around names and values dropped, then
// one pair of matching quotes; ';' comment lines; CR LF, LF, a bare CR and a UTF-8 byte-order mark
// accepted.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty IniFile (every key missing).
    static IniFile load(const QString &path);
    static IniFile fromBytes(const QByteArray &bytes);

    bool exists() const { return m_loaded; }
    bool hasKey(const QString &section, const QString &key) const;
    // The keys of the first section of that name, in file order.
    QStringList keys(const QString &section) const;
    // String value, at most bufferChars - 1 characters; missing key gives the default (also cut).
    QString readString(const QString &section, const QString &key, const QString &defaultValue,
                       int bufferChars) const;
    // Integer value: leading blanks, optional sign, decimal digits up to the first other
    // character (no digits gives 0); missing key gives the default.
    int readInt(const QString &section, const QString &key, int defaultValue) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const QString *find(const QString &section, const QString &key) const;

    std::vector<Section> m_sections;
    bool m_loaded = false;
};

// The integer reader shared with other text fields: leading blanks, optional sign, decimal digits.
int ParseLeadingInt(const QString &text);
