#pragma once
// Input reports for the simulated keyboard: written into the FIFO "input" of its folder, which
// exists once a listener has opened the keyboard's input collection.
#include <QString>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Writes report into the FIFO, waiting up to five seconds for a reader; false when none came.
inline bool WriteSimInputReport(const QString &simFolder, const std::vector<uint8_t> &report)
{
    const QByteArray path = (simFolder + QStringLiteral("/input")).toLocal8Bit();
    for (int wait = 0; wait < 500; ++wait) {
        const int fifo = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fifo >= 0) {
            const bool written = ::write(fifo, report.data(), report.size()) == ssize_t(report.size());
            ::close(fifo);
            return written;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
