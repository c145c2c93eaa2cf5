/*
 * Binds the skinned-menu shared library at run time and forwards menu calls to it. LoadMenuLibrary
 * fills one process-wide MenuBinding with the library handle, four resolved entry points and eight
 * skin picture paths, and MenuLibraryLoaded reports whether all four resolved. ShowSkinnedMenu and
 * CloseSkinnedMenu each check only their own entry point and do nothing without it, so callers
 * need not load first. Picture paths stay empty until a load fully succeeds.
 */
#include "controls/MenuLibrary.h"

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Utf16Field.h"
#include "controls/SkinImage.h"
#include "platform/Library.h"
#include "platform/Paths.h"

#include <array>

namespace {
using CreateMenuExFn = decltype(&CreateMenuEx);
using DestroyMenuExFn = decltype(&DestroyMenuEx);
using SetGdiInitFn = decltype(&SetGdiInit);
using PreTranslateFn = decltype(&DllPreTranslateMessage);

struct MenuBinding {
    Library library;
    CreateMenuExFn create = nullptr;
    DestroyMenuExFn destroy = nullptr;
    SetGdiInitFn setGdiInit = nullptr;
    PreTranslateFn preTranslate = nullptr;
    // Skin paths in PictureNames order, set only once all four entry points have resolved.
    std::array<QString, 8> pictures;
};

// Loaded once and never freed: menu windows of the library may outlive any static destructor.
MenuBinding &binding()
{
    static MenuBinding *instance = new MenuBinding;
    return *instance;
}

// Passed to the library by position, so this order must match its picture parameters; entries 0
// and 3 share one file, as do 1 and 2.
constexpr std::array<const char *, 8> PictureNames = {
    "menu_nr.bmp", "menu_ov.bmp", "menu_ov.bmp", "menu_nr.bmp",
    "menusub_nr.bmp", "menusub_ov.bmp", "menusub_ov.bmp", "menusub_nr.bmp",
};
// Laid out as a 0x00BBGGRR word, low byte red, the same layout ColorFromRef reads.
constexpr uint32_t MenuFrameColor = 0x323232;  // (50, 50, 50)
}  // namespace

bool LoadMenuLibrary()
{
    MenuBinding &b = binding();
    // A second call returns here without reloading or resolving again.
    if (MenuLibraryLoaded())
        return true;
    if (!b.library.load(ProgramFile(QStringLiteral("libmenuex.so")))) {
        WriteLog("Load menu library failed: %s", qUtf8Printable(b.library.errorText()));
        return false;
    }
    b.preTranslate = b.library.resolve<PreTranslateFn>("DllPreTranslateMessage");
    b.create = b.library.resolve<CreateMenuExFn>("CreateMenuEx");
    b.destroy = b.library.resolve<DestroyMenuExFn>("DestroyMenuEx");
    b.setGdiInit = b.library.resolve<SetGdiInitFn>("SetGdiInit");
    // With any symbol missing the pictures stay unset, so MenuPicturePath keeps returning empty
    // strings.
    if (!MenuLibraryLoaded())
        return false;
    for (size_t i = 0; i < PictureNames.size(); ++i)
        b.pictures[i] = SkinPath(QString::fromLatin1(PictureNames[i]));
    return true;
}

bool MenuLibraryLoaded()
{
    const MenuBinding &b = binding();
    return b.create && b.destroy && b.setGdiInit && b.preTranslate;
}

const QString &MenuPicturePath(int index)
{
    // Out-of-range indices get this static empty string, so the returned reference never dangles.
    static const QString none;
    if (index < 0 || size_t(index) >= binding().pictures.size())
        return none;
    return binding().pictures[size_t(index)];
}

void ShowSkinnedMenu(QObject *owner, int itemHeight, int width, const QPoint &screenPoint,
                     uint32_t textNormal, uint32_t textHover, uint32_t textPressed, int userValue,
                     std::span<const MenuExItem> items)
{
    const MenuBinding &b = binding();
    if (!b.create)
        return;
    // The UTF-8 copies live until create returns, which keeps each constData pointer valid for the
    // whole call.
    std::array<QByteArray, 8> paths;
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i] = b.pictures[i].toUtf8();
    // A local copy, because the library takes the frame colour by pointer.
    const uint32_t frame = MenuFrameColor;
    b.create(owner, itemHeight, width, MenuExPoint{screenPoint.x(), screenPoint.y()}, textNormal, textHover,
             textPressed, paths[0].constData(), paths[1].constData(), paths[2].constData(), paths[3].constData(),
             paths[4].constData(), paths[5].constData(), paths[6].constData(), paths[7].constData(), userValue,
             &frame, items.data(), int(items.size()));
}

void CloseSkinnedMenu()
{
    if (const auto destroy = binding().destroy)
        destroy();
}

MenuExItem MakeMenuItem(int parent, int id, const QString &text)
{
    MenuExItem item{};
    item.parent = parent;
    item.id = id;
    SetUtf16Field(item.text, text);
    return item;
}
