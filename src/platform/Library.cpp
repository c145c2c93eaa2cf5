#include "platform/Library.h"

#include <dlfcn.h>

Library::~Library()
{
    unload();
}

bool Library::load(const QString &path)
{
    unload();
    if (!path.startsWith(QLatin1Char('/'))) {
        error_ = QStringLiteral("%1: not a full path").arg(path);
        return false;
    }
    // The code stays mapped after dlclose: the access library keeps a per-thread error code, and
    // a thread's copy of it must not outlive the code that owns it.
    handle_ = ::dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char *reason = ::dlerror();
        error_ = reason ? QString::fromLocal8Bit(reason) : path;
        return false;
    }
    error_.clear();
    return true;
}

void Library::unload()
{
    if (handle_)
        ::dlclose(handle_);
    handle_ = nullptr;
}

void *Library::symbol(const char *name) const
{
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}
