// skingen: draws the default skin set of the program.
//   skingen CFG_INI TEXT_XML PROGRAM_FOLDER
// Writes PROGRAM_FOLDER/skins/ (every picture, most with a twin of twice the size drawn at ratio 2
// as name@2x.ext for high-resolution screens, and mak.skn), PROGRAM_FOLDER/appico.ico and, beside
// it, the desktop's icon sizes as PROGRAM_FOLDER/icons/hicolor/NxN/apps/varkel.png. The
// window layout and the key rectangles come from the shipped cfg.ini, the window title (which
// mak.skn must carry) from its Title option or else tc_title of text.xml.
#include "AppIcon.h"
#include "Paint.h"
#include "Pictures.h"
#include "SkinCheckFile.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

namespace {
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writePicture(const QString &path, const QImage &image)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const bool bitmap = path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    const QImage stored = bitmap ? image.convertToFormat(QImage::Format_RGB32) : image;
    return stored.save(path);
}
}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: skingen CFG_INI TEXT_XML PROGRAM_FOLDER\n");
        return 2;
    }
    const IniFile cfg = IniFile::load(QString::fromLocal8Bit(argv[1]));
    if (!cfg.exists()) {
        std::fprintf(stderr, "skingen: cannot read %s\n", argv[1]);
        return 1;
    }
    LoadTextTable(QString::fromLocal8Bit(argv[2]));
    LoadOptions(cfg, QString());
    const QString programFolder = QString::fromLocal8Bit(argv[3]);
    const QString skins = programFolder + QStringLiteral("/skins/");

    int failures = 0;
    for (const SkinPicture &picture : SkinPictures(Options())) {
        if (!writePicture(skins + picture.name, picture.draw())) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(skins + picture.name));
            ++failures;
        }
        if (!picture.twin)
            continue;
        const Skin::CanvasRatioScope ratio(2);
        if (!writePicture(skins + TwinName(picture.name), picture.draw())) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(skins + TwinName(picture.name)));
            ++failures;
        }
    }
    // The program loads its icon from its own folder; the skin folder keeps a copy with the set.
    if (!QFile::remove(programFolder + QStringLiteral("/appico.ico")) && QFile::exists(programFolder + QStringLiteral("/appico.ico")))
        ++failures;
    if (!QFile::copy(skins + QStringLiteral("appico.ico"), programFolder + QStringLiteral("/appico.ico")))
        ++failures;

    for (int size : DesktopIconSizes) {
        const QString path = programFolder + QStringLiteral("/icons/hicolor/%1x%1/apps/varkel.png").arg(size);
        if (!writePicture(path, AppIcon(size))) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }

    QString title = Options().Title.isEmpty() ? Text(Tc::title) : Options().Title;
    if (title.isEmpty())
        title = QStringLiteral("Varkel Keyboard");
    if (!writeFile(skins + QStringLiteral("mak.skn"), SkinCheckFile(title))) {
        std::fprintf(stderr, "skingen: cannot write mak.skn\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
