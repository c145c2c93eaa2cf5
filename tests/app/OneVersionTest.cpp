// Every place a user or a packager reads the version says the compiled one: both tools'
// --version, the shipped texts, CHANGELOG.md's newest release and the package changelog made
// from it, the software-centre data and the manual pages.
#include "base/Version.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Runs program with args and returns its standard output. A timeout, a crash or a nonzero exit
// records a failure with the standard error and returns an empty string, so the version comparison
// fails as well.
QString Output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << " failed: "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened fails the test but still yields text, an empty one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QString Gunzipped(const QString &path)
{
    // gzip -dc writes the decompressed content to standard output and leaves the file as it is.
    return Output(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
}

// The first capture of pattern in text, "" without a match.
QString Captured(const QString &text, const char *pattern)
{
    // MultilineOption makes ^ and $ match at every line, so "^## " finds a heading anywhere in the
    // file; only the first match is captured.
    const QRegularExpressionMatch match =
        QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::MultilineOption).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

TEST(OneVersion, EveryPlaceSaysTheCompiledVersion)
{
    const QString program = QStringLiteral(VARKEL_PROGRAM_DIR "/");
    const QString data = QStringLiteral(VARKEL_BINARY_DIR "/data/");
    // An empty compiled version would equal every place that captured nothing, so it is ruled out
    // first.
    ASSERT_FALSE(ProgramVersion().isEmpty());
    const struct {
        const char *where;
        QString version;
    } places[] = {
        {"varkel --version", Captured(Output(program + "varkel", {"--version"}), "^varkel (\\S+)$")},
        {"varkelctl --version", Captured(Output(program + "varkelctl", {"--version"}), "^varkelctl (\\S+)$")},
        {"text.xml", Captured(ReadFile(program + "text.xml"), "<tc_version><config>([^<]*)</config>")},
        {"CHANGELOG.md", Captured(ReadFile(VARKEL_SOURCE_DIR "/CHANGELOG.md"), "^## (\\S+) - ")},
        {"changelog.gz", Captured(Gunzipped(data + "changelog.gz"), "^varkel \\(([^)]+)\\) ")},
        {"metainfo", Captured(ReadFile(data + VARKEL_APP_ID ".metainfo.xml"), "<release version=\"([^\"]+)\"")},
        {"varkel.1", Captured(Gunzipped(data + "man/varkel.1.gz"), "^\\.TH VARKEL 1 \\S+ \"Varkel (\\S+)\"")},
        {"varkelctl.1", Captured(Gunzipped(data + "man/varkelctl.1.gz"), "^\\.TH VARKELCTL 1 \\S+ \"Varkel (\\S+)\"")},
    };
    for (const auto &place : places)
        EXPECT_EQ(place.version, ProgramVersion()) << place.where;
}

// The newest release opens the package changelog and the release list, dated alike.
TEST(OneVersion, ChangelogAndReleasesAgreeOnTheNewestRelease)
{
    const QString data = QStringLiteral(VARKEL_BINARY_DIR "/data/");
    const QString source = ReadFile(VARKEL_SOURCE_DIR "/CHANGELOG.md");
    // The date of the first heading of the form "## version - YYYY-MM-DD"; an empty capture stops
    // the test.
    const QString date = Captured(source, "^## \\S+ - (\\d{4}-\\d{2}-\\d{2})$");
    ASSERT_FALSE(date.isEmpty());
    EXPECT_EQ(Captured(ReadFile(data + VARKEL_APP_ID ".metainfo.xml"), "<release version=\"[^\"]+\" date=\"([^\"]+)\""),
              date);
    const QString changelog = Gunzipped(data + "changelog.gz");
    // The package changelog's sign-off line writes the day as "ddd, dd MMM yyyy". The C locale
    // keeps the day and month names English whatever locale the test runs under, so the ISO date
    // is reformatted with it before comparing.
    const QDate day = QDate::fromString(date, Qt::ISODate);
    EXPECT_EQ(Captured(changelog, "^ -- .+>  (\\w{3}, \\d{2} \\w{3} \\d{4}) "),
              QLocale::c().toString(day, QStringLiteral("ddd, dd MMM yyyy")));
    // One package changelog entry per release heading: the number of lines starting with "varkel
    // (" must equal the number starting with "## ".
    EXPECT_EQ(changelog.count(QRegularExpression(QStringLiteral("^varkel \\("), QRegularExpression::MultilineOption)),
              source.count(QRegularExpression(QStringLiteral("^## "), QRegularExpression::MultilineOption)));
}
