/* libmenuex.so: the skinned pop-up menu library, loaded at run time with dlopen by full path.
 *
 * The library draws a pop-up list of items in the host's Qt application (it never creates an
 * application object of its own). All entry points must be called on the host's GUI thread.
 * A chosen item comes back to the owner as a WinMessage event (the program's
 * WinMessage.h beside this header: event type QEvent::User + 0x400, message 1143, wParam the item id,
 * lParam the caller's value) sent with QCoreApplication::sendEvent.
 */
#ifndef VARKEL_MENUEX_H
#define VARKEL_MENUEX_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define MENUEX_TOP_LEVEL 255     /* parent value of an item on the top level */
#define MENUEX_TEXT_CHARS 40     /* UTF-16 units of an item text, terminating zero included */
#define MENUEX_CHOICE_MESSAGE 1143
/* Name of an int property of the owner (QObject::property): when the owner carries it, the item
 * with that id is drawn marked as the current entry (a tick and the pressed text colour). */
#define MENUEX_CURRENT_ID_PROPERTY "menuExCurrentId"

/* One menu item, 88 bytes. parent: MENUEX_TOP_LEVEL, or the index (in the same array) of the
 * item whose sub-menu holds this item. text: UTF-16, at most 39 characters, zero-terminated. */
typedef struct MenuExItem {
    int32_t parent;
    int32_t id;
    char16_t text[MENUEX_TEXT_CHARS];
} MenuExItem;

typedef struct MenuExPoint {
    int32_t x;
    int32_t y;
} MenuExPoint;

/* Opens a menu; an open menu is closed first. Returns 1 when a menu is shown, 0 otherwise.
 *  owner          QObject* that receives the choice (borrowed; it may die while the menu is
 *                 open, the choice is then dropped); its MENUEX_CURRENT_ID_PROPERTY, if any,
 *                 is read here and names the item marked as current
 *  itemHeight     pixels per item; 0 or less gives 20
 *  width          pixels; 0 or less gives 100
 *  position       screen point of the menu's top-left corner
 *  textNormal, textHover, textPressed   colours 0x00BBGGRR
 *  menuNormal ... subDisabled           full paths (UTF-8, zero-terminated; borrowed for the
 *                 call only) of the BMP/PNG pictures of the item states: normal, hover, pressed,
 *                 disabled of top-level items, then the same four of sub-menu items, each
 *                 stretched over an item. A picture that cannot be loaded is replaced by a plain
 *                 fill. Items are never disabled, so the disabled pictures are not drawn.
 *  userValue      passed back as lParam with the choice
 *  frameColor     pointer to a colour 0x00BBGGRR for the menu's frame and separators (may be null)
 *  items, count   the item array (borrowed for the call only); count <= 0 shows nothing
 */
int CreateMenuEx(void *owner, int itemHeight, int width, MenuExPoint position,
                 uint32_t textNormal, uint32_t textHover, uint32_t textPressed,
                 const char *menuNormal, const char *menuHover, const char *menuPressed,
                 const char *menuDisabled, const char *subNormal, const char *subHover,
                 const char *subPressed, const char *subDisabled, int userValue,
                 const uint32_t *frameColor, const MenuExItem *items, int count);

/* Closes the open menu and its sub-menus, if any. */
void DestroyMenuEx(void);

/* Tells the library whether the host's drawing system is ready (1, the default) or not (0);
 * while it is not, CreateMenuEx shows nothing. */
void SetGdiInit(int initialised);

/* Lets the library look at an event (QEvent*) before the host delivers it. Returns 1 when the
 * library consumed it (Escape while a menu is open closes the menu), 0 otherwise. */
int DllPreTranslateMessage(void *event);

#ifdef __cplusplus
}
static_assert(sizeof(MenuExItem) == 88);
static_assert(sizeof(MenuExPoint) == 8);
#endif

#endif
