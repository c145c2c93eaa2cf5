#pragma once
// The application object: start-up (program folder, texts, data, log, menu library, skin check,
// data folder, single instance, main dialog) and shutdown.
#include <QString>
#include <functional>
#include <memory>

class SingleInstance;

class CVarkelApp {
public:
    struct Hooks {
        // Loads the skinned-menu library; a missing library is not an error.
        std::function<void()> loadMenuLibrary;
        // Runs the main dialog until it closes; an empty hook ends start-up after its checks.
        std::function<void()> runMainDialog;
    };

    explicit CVarkelApp(Hooks hooks);
    ~CVarkelApp();

    // The start-up sequence; returns false in every case (there is no application loop after it).
    bool InitInstance();
    // The shutdown sequence; returns the exit code.
    int ExitInstance();

    // What start-up decided, for callers and tests.
    enum class Outcome { NotRun, DataInitFailed, SkinRejected, SecondInstance, MainDialogClosed, ChecksPassed };
    Outcome outcome() const { return m_outcome; }
    SingleInstance *singleInstance() const { return m_instance.get(); }

    // Launch date line "Launch %04d-%d-%d:%dH, App Ver=%s" for a date and hour.
    static QString LaunchLine(int year, int month, int day, int hour, const QString &version);
    // Name of the single-instance lock: tc_mutex, or the built-in default when it is empty.
    static QString InstanceName();

private:
    bool prepareDataFolder();

    Hooks m_hooks;
    std::unique_ptr<SingleInstance> m_instance;
    Outcome m_outcome = Outcome::NotRun;
};
