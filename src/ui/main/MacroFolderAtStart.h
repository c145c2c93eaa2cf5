#pragma once
// The macro folder as the main window starts: read on a thread of background priority beside
// the window's own start, so that the first paint need not wait for it. Once let go, the macros
// join the macro list by themselves when read, and always before an event that may act on them
// is delivered: input, timers, queued calls, socket notices and window messages (the lighting
// panel's view switch excepted: it only shows labels made before). Painting and the window
// system's showing, moving and exposing go by untouched.
#include "macro/MacroFolder.h"

#include <QObject>
#include <QTimer>
#include <future>
#include <vector>

class MacroFolderAtStart : public QObject {
public:
    MacroFolderAtStart();
    ~MacroFolderAtStart() override;

    // Starts reading the folder (and its subfolders when asked).
    void start(const QString &folder, bool withSubFolders);
    // Lets the read go on past the caller: the macros come when read or when first needed.
    void takeWhenReadOrNeeded();
    // Waits for a read still running and adds its macros to the macro list; nothing when there
    // is no read or its macros were taken.
    void take();
    bool pending() const { return m_read.valid(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::future<std::vector<FolderMacro>> m_read;  // valid until its macros are taken
    QTimer m_poll;                                 // takes them once the read is done
    bool m_filtering = false;
};
