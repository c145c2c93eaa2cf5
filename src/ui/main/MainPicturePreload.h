#pragma once
// The pictures of the main window's controls, decoded on another thread while the window's own
// picture decodes, into the cache the controls then take them from (a picture left out here is
// only decoded when first used).
#include <QtGlobal>
#include <future>

std::future<void> PreloadMainWindowPictures(qreal ratio, bool gestures);
