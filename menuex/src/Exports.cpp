// The C entry points of libmenuex.so.
#include "menuex.h"

#include "SkinnedMenu.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QtDebug>
#include <algorithm>

// extern "C" keeps the names unmangled, and default visibility keeps them in the dynamic symbol
// table, so a host that loads the library with dlopen finds them by these plain names.
#define MENUEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Set by SetGdiInit. While it is false, CreateMenuEx returns 0.
bool drawingReady = true;
// Only the first 1024 items are taken. An item whose parent index lies past them is treated as
// having a bad parent.
constexpr int MaxItems = 1024;
constexpr int DefaultItemHeight = 20;
constexpr int DefaultWidth = 100;

// 0x00BBGGRR keeps red in the low byte, so 0x0000FF gives pure red and 0x323232 gives RGB(50, 50,
// 50).
QColor colorOf(uint32_t colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// "dir/name.ext" -> "dir/name@2x.ext", its name matched without regard to case as the skin's
// other files are; empty when there is none.
QString twinOf(const QString &path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString wanted = file.completeBaseName() + QStringLiteral("@2x") + suffix;
    const QDir folder = file.dir();
    if (folder.exists(wanted))
        return folder.filePath(wanted);
    // No exact match: each file of the folder is compared without case, and the first match is
    // taken.
    for (const QString &entry : folder.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

// A menu picture, with its @2x twin on a high-resolution screen when the skin has one of exactly
// twice the size; otherwise (and for a twin without its 1x picture) as at 1x.
QImage pictureAt(const char *path)
{
    QImage image;
    // A null or empty path, or a picture that does not load, gives a null image, which the menu
    // replaces with a plain fill.
    if (path && *path)
        image.load(QString::fromUtf8(path));
    if (image.isNull())
        return {};
    if (qGuiApp->devicePixelRatio() > 1) {
        if (const QString twinPath = twinOf(QString::fromUtf8(path)); !twinPath.isEmpty()) {
            QImage twin(twinPath);
            // A 100x20 picture needs a 200x40 twin. Ratio 2 lets the twin draw at the same logical
            // size with twice the pixels.
            if (!twin.isNull() && twin.size() == image.size() * 2) {
                twin.setDevicePixelRatio(2);
                image = twin;
            } else {
                qWarning("menu picture %s is %dx%d, not twice %s (%dx%d); the 1x picture is used",
                         qUtf8Printable(twinPath), twin.width(), twin.height(), path, image.width(), image.height());
            }
        }
    }
    // Converted to the format of the menu's off-screen frame.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString itemText(const MenuExItem &item)
{
    int length = 0;
    // Stops at the first zero or after 39 units, so a text without a terminating zero is never
    // read past the array.
    while (length < MENUEX_TEXT_CHARS - 1 && item.text[length] != 0)
        ++length;
    return QString::fromUtf16(item.text, length);
}
}  // namespace

MENUEX_EXPORT int CreateMenuEx(void *owner, int itemHeight, int width, MenuExPoint position,
                               uint32_t textNormal, uint32_t textHover, uint32_t textPressed,
                               const char *menuNormal, const char *menuHover, const char *menuPressed,
                               const char *menuDisabled, const char *subNormal, const char *subHover,
                               const char *subPressed, const char *subDisabled, int userValue,
                               const uint32_t *frameColor, const MenuExItem *items, int count)
{
    // Closed before any check, so the earlier menu is gone even when this call shows nothing.
    CloseOpenMenu();
    // Widgets need a QApplication; a bare QCoreApplication gets 0.
    if (!drawingReady || !qobject_cast<QApplication *>(QCoreApplication::instance()) || !items || count <= 0)
        return 0;
    auto session = std::make_shared<MenuSession>();
    const int taken = std::min(count, MaxItems);
    session->entries.reserve(size_t(taken));
    for (int i = 0; i < taken; ++i) {
        MenuEntry entry{items[i].parent, items[i].id, itemText(items[i])};
        // An item can neither hold itself nor belong to an item outside the array.
        const bool validParent = entry.parent == MENUEX_TOP_LEVEL || (entry.parent >= 0 && entry.parent < taken);
        if (!validParent || entry.parent == i)
            entry.parent = -1;
        session->entries.push_back(std::move(entry));
    }
    // Items are never disabled, so the disabled pictures are accepted but not needed.
    (void)menuDisabled;
    (void)subDisabled;
    session->top = {pictureAt(menuNormal), pictureAt(menuHover), pictureAt(menuPressed)};
    session->sub = {pictureAt(subNormal), pictureAt(subHover), pictureAt(subPressed)};
    session->text = colorOf(textNormal);
    session->textHover = colorOf(textHover);
    session->textPressed = colorOf(textPressed);
    // Without a frame colour pointer, the frame is dark grey 0x323232.
    session->frame = colorOf(frameColor ? *frameColor : 0x323232);
    session->itemHeight = itemHeight > 0 ? itemHeight : DefaultItemHeight;
    session->width = width > 0 ? width : DefaultWidth;
    session->userValue = userValue;
    session->owner = static_cast<QObject *>(owner);
    if (session->owner) {
        bool isId = false;
        // currentId stays unset unless the property exists and converts to an int.
        const int current = session->owner->property(MENUEX_CURRENT_ID_PROPERTY).toInt(&isId);
        if (isId)
            session->currentId = current;
    }

    auto *menu = new SkinnedMenu(session, MENUEX_TOP_LEVEL, nullptr);
    // popupAt fails when no item has parent MENUEX_TOP_LEVEL. The menu is then deleted and 0
    // returned.
    if (!menu->popupAt(QPoint(position.x, position.y))) {
        delete menu;
        return 0;
    }
    // Registered so that DestroyMenuEx, Escape and a choice can close the whole chain.
    SetOpenMenu(menu);
    return 1;
}

MENUEX_EXPORT void DestroyMenuEx(void)
{
    CloseOpenMenu();
}

MENUEX_EXPORT void SetGdiInit(int initialised)
{
    drawingReady = initialised != 0;
}

MENUEX_EXPORT int DllPreTranslateMessage(void *event)
{
    auto *qevent = static_cast<QEvent *>(event);
    // Only an Escape press while a menu is open is consumed. Every other event returns 0, and the
    // host delivers it as usual.
    if (!qevent || !OpenMenu() || qevent->type() != QEvent::KeyPress)
        return 0;
    if (static_cast<QKeyEvent *>(qevent)->key() != Qt::Key_Escape)
        return 0;
    CloseOpenMenu();
    return 1;
}
