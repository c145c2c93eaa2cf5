#pragma once
// Runs job on another thread and waits at most ten seconds. Code that opened the FIFO for reading
// would block in open() for good: after the deadline the test fails and opens and closes the
// FIFO for writing, which releases that open (the read that follows sees the end), so the test
// program still ends.
#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

template <typename Job>
auto WithinFifoDeadline(const QString &fifo, Job job)
{
    auto result = std::async(std::launch::async, job);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked on the FIFO " << qPrintable(fifo);
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    return result.get();
}
