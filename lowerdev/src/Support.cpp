/*
 * Holds the process-wide log callback behind one mutex, a last error kept per thread, and small
 * file and text helpers. SetLog and Log take the same lock, so a line never reaches a callback
 * that SetLog is replacing, and lines from several threads reach the callback one at a time.
 */
#include "Support.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace lowerdev {

namespace {
std::mutex logMutex;
void (*logProc)(void *, const char *) = nullptr;
void *logContext = nullptr;
// thread_local, so LastError returns only what Fail recorded on the calling thread.
thread_local uint32_t lastError = 0;
}  // namespace

void SetLog(void (*log)(void *, const char *), void *context)
{
    std::lock_guard lock(logMutex);
    logProc = log;
    logContext = context;
}

void Log(const char *format, ...)
{
    std::lock_guard lock(logMutex);
    if (!logProc)
        return;
    // vsnprintf cuts a longer line to 511 characters and still ends it with a zero.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    logProc(logContext, line);
}

bool Fail(int err)
{
    lastError = uint32_t(err);
    errno = err;
    return false;
}

uint32_t LastError()
{
    return lastError;
}

bool ReadSmallFile(const std::string &path, std::string &out, size_t limit)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[4096];
    bool ok = true;
    // Each read asks for no more than what is left below limit, so out never grows past it. A file
    // of exactly limit bytes and a longer one both end with out.size() == limit, and callers tell
    // them apart by passing limit + 1.
    while (out.size() < limit) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - out.size()));
        // A read interrupted by a signal is retried. Any other error makes the result false but
        // keeps the bytes read before it.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        out.append(chunk, size_t(n));
    }
    ::close(fd);
    return ok;
}

std::string IdText(uint16_t vendorId, uint16_t productId)
{
    char text[32];
    std::snprintf(text, sizeof text, "VID_%04X&PID_%04X", vendorId, productId);
    return text;
}

std::string HexBytes(const uint8_t *bytes, size_t length)
{
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace lowerdev
