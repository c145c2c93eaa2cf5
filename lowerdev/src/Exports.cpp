// The C entry points of liblowerdev.so. Every export catches whatever the C++ inside may throw
// (only allocation failures can) and reports it as a failure.
#include "lowerdev.h"

#include "Backend.h"
#include "HandleTable.h"
#include "HidrawBackend.h"
#include "SimBackend.h"
#include "Support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>

namespace lowerdev {

std::unique_ptr<Backend> SelectBackend()
{
    SimSettings settings = ReadSimSettings();
    if (!settings.folder.empty())
        return std::make_unique<SimBackend>(std::move(settings));
    const char *sysfs = std::getenv("LOWERDEV_SYSFS");
    const char *dev = std::getenv("LOWERDEV_DEV");
    return std::make_unique<HidrawBackend>(sysfs && *sysfs ? sysfs : "/sys/class/hidraw",
                                           dev && *dev ? dev : "/dev");
}

namespace {

// Upper-case ASCII of the UTF-16 match text; other characters can never match an id text.
std::string MatchText(const char16_t *match)
{
    std::string text;
    for (size_t i = 0; match && match[i] && i < 256; ++i) {
        const char16_t c = match[i];
        text += c < 0x80 ? char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : '\x7f';
    }
    return text;
}

uintptr_t Open(uint16_t usagePage, uint16_t usage, const char16_t *match, LowerdevFilter filter,
               void *context, int logFlag, uint32_t access, uint32_t *count)
{
    std::unique_ptr<Backend> backend = SelectBackend();
    const bool write = (access & LOWERDEV_ACCESS_WRITE) != 0;
    const std::string wanted = MatchText(match);
    int openError = 0;
    uint32_t accepted = 0;
    for (const HidNode &node : backend->enumerate(logFlag != 0)) {
        const std::string ids = IdText(node.vendorId, node.productId);
        if (ids.find(wanted) == std::string::npos)
            continue;
        for (uint32_t index = 0; index < node.collections.size(); ++index) {
            const HidCollection &collection = node.collections[index];
            if (collection.usagePage != usagePage || collection.usage != usage)
                continue;
            // Listing and counting open nothing: the filter sees what an access check tells.
            const int accessError = backend->accessError(node, write);
            const LowerdevCollection info{node.node.c_str(), index, node.vendorId, node.productId,
                                          collection.usagePage, collection.usage,
                                          collection.length(ReportType::Input),
                                          collection.length(ReportType::Output),
                                          collection.length(ReportType::Feature),
                                          node.product.c_str(), accessError};
            if (logFlag)
                Log("lowerdev: %s #%u %s usage %04X:%04X input %u output %u feature %u%s%s",
                    info.node, index, ids.c_str(), usagePage, usage, info.inputLength,
                    info.outputLength, info.featureLength, accessError ? ", cannot open: " : "",
                    accessError ? std::strerror(accessError) : "");
            if (filter && !filter(context, &info, info.inputLength, info.featureLength))
                continue;
            ++accepted;
            if (count)
                continue;
            int error = 0;
            std::unique_ptr<Device> device = backend->open(node, index, write, error);
            if (!device) {
                Log("lowerdev: cannot open %s (%s): %s", info.node, ids.c_str(), std::strerror(error));
                openError = error;
                continue;
            }
            if (logFlag)
                Log("lowerdev: opened %s #%u", info.node, index);
            return HandleTable::instance().add(
                std::make_shared<OpenCollection>(std::move(device), node.product));
        }
    }
    if (count) {
        *count = accepted;
        return 0;
    }
    Fail(openError ? openError : ENODEV);
    return 0;
}

// UTF-8 to UTF-16; a byte that does not start a valid sequence becomes U+FFFD.
std::u16string Utf16(const std::string &text)
{
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = uint8_t(text[i]);
        int extra = -1;
        uint32_t cp = 0;
        if (lead < 0x80) {
            extra = 0;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        }
        bool valid = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const uint8_t next = uint8_t(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

template <typename Body>
auto Guarded(Body body, decltype(body()) failure) noexcept -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        Fail(ENOMEM);
        return failure;
    }
}

// The open collection behind a handle; none for a closed or made-up handle.
std::shared_ptr<OpenCollection> CollectionOf(LowerdevHandle handle)
{
    return HandleTable::instance().find(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace
}  // namespace lowerdev

using namespace lowerdev;

extern "C" {

LowerdevHandle OpenHidDevice(uint16_t usagePage, uint16_t usage, const char16_t *match,
                             LowerdevFilter filter, void *filterContext, uint32_t, int logFlag,
                             uint32_t, uint32_t access, uint32_t *count)
{
    return Guarded([&] {
        return reinterpret_cast<LowerdevHandle>(
            Open(usagePage, usage, match, filter, filterContext, logFlag, access, count));
    }, LowerdevHandle(nullptr));
}

uint8_t CloseHidDevice(LowerdevHandle handle)
{
    return Guarded([&]() -> uint8_t {
        std::shared_ptr<OpenCollection> collection =
            HandleTable::instance().remove(reinterpret_cast<uintptr_t>(handle));
        if (!collection)
            return 0;
        collection->wake();  // a read still waiting on this handle returns now
        return 1;
    }, uint8_t(0));
}

uint8_t SetFeature(LowerdevHandle handle, const uint8_t *buffer, uint32_t length)
{
    return Guarded([&]() -> uint8_t {
        const std::shared_ptr<OpenCollection> collection = CollectionOf(handle);
        if (!collection)
            return 0;
        if (!buffer)
            return Fail(EINVAL);
        return collection->device().setFeature(buffer, length) ? 1 : 0;
    }, uint8_t(0));
}

uint8_t GetFeature(LowerdevHandle handle, uint8_t *buffer, uint32_t length)
{
    return Guarded([&]() -> uint8_t {
        const std::shared_ptr<OpenCollection> collection = CollectionOf(handle);
        if (!collection)
            return 0;
        if (!buffer)
            return Fail(EINVAL);
        return collection->device().getFeature(buffer, length) ? 1 : 0;
    }, uint8_t(0));
}

uint8_t GetProductString(LowerdevHandle handle, char16_t *buffer, uint32_t capacity)
{
    return Guarded([&]() -> uint8_t {
        const std::shared_ptr<OpenCollection> collection = CollectionOf(handle);
        if (!collection)
            return 0;
        if (!buffer || capacity == 0)
            return Fail(EINVAL);
        std::u16string text = Utf16(collection->product());
        if (text.size() >= capacity)
            text.resize(capacity - 1);
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return 1;
    }, uint8_t(0));
}

int32_t GetInputReport(LowerdevHandle handle, uint8_t *buffer, uint32_t length, int32_t timeoutMs)
{
    return Guarded([&]() -> int32_t {
        const std::shared_ptr<OpenCollection> collection = CollectionOf(handle);
        if (!collection)
            return -1;
        if (!buffer) {
            Fail(EINVAL);
            return -1;
        }
        return collection->readInput(buffer, length, timeoutMs);
    }, int32_t(-1));
}

uint8_t CancelInputReport(LowerdevHandle handle)
{
    return Guarded([&]() -> uint8_t {
        const std::shared_ptr<OpenCollection> collection = CollectionOf(handle);
        if (!collection)
            return 0;
        collection->wake();
        return 1;
    }, uint8_t(0));
}

uint8_t LockHidDevice(LowerdevHandle handle)
{
    return Guarded([&]() -> uint8_t {
        const std::shared_ptr<OpenCollection> collection = CollectionOf(handle);
        if (!collection)
            return 0;
        while (::flock(collection->device().lockFd(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EINTR)
                return Fail(errno);
        }
        return 1;
    }, uint8_t(0));
}

uint8_t UnlockHidDevice(LowerdevHandle handle)
{
    return Guarded([&]() -> uint8_t {
        const std::shared_ptr<OpenCollection> collection = CollectionOf(handle);
        if (!collection)
            return 0;
        return ::flock(collection->device().lockFd(), LOCK_UN) == 0 ? 1 : Fail(errno);
    }, uint8_t(0));
}

uint32_t LowerdevGetLastError(void)
{
    return LastError();
}

void LowerdevSetLog(LowerdevLogProc log, void *context)
{
    SetLog(log, context);
}

}  // extern "C"
