#pragma once
// A shared library loaded at run time from a full path (never through the library search path).
#include <QString>

class Library {
public:
    Library() = default;
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    // Loads the library at path; false (with errorText()) when it cannot be loaded.
    bool load(const QString &path);
    void unload();
    bool isLoaded() const { return handle_ != nullptr; }
    // The address of an exported symbol, or nullptr.
    void *symbol(const char *name) const;
    template <typename Function>
    Function resolve(const char *name) const { return reinterpret_cast<Function>(symbol(name)); }
    QString errorText() const { return error_; }

private:
    void *handle_ = nullptr;
    QString error_;
};
