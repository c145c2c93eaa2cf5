#pragma once
// The colours last chosen in the colour chooser, newest first, at most twelve. They belong to
// the user, not to a profile: the user's option file keeps them as one line of its [OPT] section,
//     RecentColours=#1E90FF,#FF0000,#00C000
// A piece of that line that is not a colour is left out with a log line; the line is written
// again, clean, at the next change.
#include "platform/SafeFile.h"

#include <QString>
#include <cstdint>
#include <vector>

class RecentColours {
public:
    static constexpr int Capacity = 12;

    RecentColours() = default;
    // The colours of a stored line; from names where it came from in the log line about pieces
    // left out: those that are not "#RRGGBB", "#000000" (no colour), repeats, and all past the
    // twelfth.
    static RecentColours fromText(const QString &text, const QString &from);
    // The line of the user's option file at path; none when the file or the line is missing.
    static RecentColours load(const QString &path);

    // 0x00BBGGRR words, newest first.
    const std::vector<uint32_t> &colours() const { return m_colours; }
    // The stored form: "#RRGGBB" pieces joined by commas.
    QString text() const;
    // Makes colour the newest: an earlier place of it is dropped, and the oldest past twelve.
    // No colour (0) is not a colour to offer again and changes nothing.
    void add(uint32_t colour);
    // Writes the line into the user's option file at path unless the file already holds it as
    // text() gives it.
    FileResult save(const QString &path);

private:
    std::vector<uint32_t> m_colours;
    QString m_stored;  // the line as the file held it
};
