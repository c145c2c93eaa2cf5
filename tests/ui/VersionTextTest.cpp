// The version under the restore panel is the program's compiled version: a text.xml carrying
// another tc_version changes nothing on the window.
#include "base/Version.h"
#include "base/TextTable.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class VersionText : public MainWindowFixture {
protected:
    // The window painted with texts whose tc_version is version, cut to where the version goes.
    QImage versionAreaWithTexts(const QString &version)
    {
        QFile shipped(QStringLiteral(VARKEL_PROGRAM_DIR "/text.xml"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        QString texts = QString::fromUtf8(shipped.readAll());
        texts.replace(QRegularExpression(QStringLiteral("<tc_version><config>[^<]*</config></tc_version>")),
                      QStringLiteral("<tc_version><config>%1</config></tc_version>").arg(version));
        const QString path = dir.path() + QStringLiteral("/text-%1.xml").arg(version);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(texts.toUtf8());
        file.close();
        LoadTextTable(path);
        EXPECT_EQ(Text(Tc::version), version);
        CVarkelDlg &dlg = open();
        const QImage area = dlg.grab().toImage().copy(QRect(31, 614, 200, 20));
        dialog.reset();
        return area;
    }
};

}  // namespace

TEST_F(VersionText, WindowPaintsTheCompiledVersionWhateverTheTextsSay)
{
    // With texts that carry the compiled version the window paints that version either way;
    // texts carrying another one must not change a pixel of it.
    const QImage own = versionAreaWithTexts(ProgramVersion());
    const QImage other = versionAreaWithTexts(QStringLiteral("9.8.7-other"));
    LoadTextTable(QStringLiteral(VARKEL_PROGRAM_DIR "/text.xml"));
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own, other);
    // Something is painted there: not one colour throughout.
    bool varies = false;
    for (int y = 0; y < own.height() && !varies; ++y)
        for (int x = 0; x < own.width() && !varies; ++x)
            varies = own.pixel(x, y) != own.pixel(0, 0);
    EXPECT_TRUE(varies);
}

// The shipped texts the build writes carry the compiled version as tc_version.
TEST_F(VersionText, ShippedTextsCarryTheCompiledVersion)
{
    LoadTextTable(QStringLiteral(VARKEL_PROGRAM_DIR "/text.xml"));
    EXPECT_EQ(Text(Tc::version), ProgramVersion());
}
