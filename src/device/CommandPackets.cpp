/*
 * Builds the keyboard's feature reports byte by byte and sends or reads them through the driver,
 * each public function under the driver's sequence lock. Because that lock lets its holder in
 * again, a call made inside an apply that already holds it goes ahead without waiting. Requests
 * that expect an answer send, pause 10 ms, read the answer back and check that it echoes the
 * command before using it.
 */
#include "device/CommandPackets.h"

#include "DeviceProtocol.h"
#include "base/Log.h"
#include "device/CUSBDriver.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int Tries = 3;
constexpr auto RetryWait = std::chrono::milliseconds(200);
constexpr auto Settle = std::chrono::milliseconds(10);

using Report = std::vector<uint8_t>;

// Sends the report, up to three tries, waiting after every failed one (the last included).
bool Send(CUSBDriver &driver, LowerdevHandle handle, const Report &report)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (driver.SetFeature(handle, report.data(), uint32_t(report.size())))
            return true;
        std::this_thread::sleep_for(RetryWait);
    }
    return false;
}

// Reads an answer of length bytes asking for report id reportId, tried like Send.
bool Read(CUSBDriver &driver, LowerdevHandle handle, uint8_t reportId, Report &answer)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        // Each try starts from a zeroed buffer with the report id in byte 0, so bytes from a
        // failed try never carry over.
        std::fill(answer.begin(), answer.end(), 0);
        answer[0] = reportId;
        if (driver.GetFeature(handle, answer.data(), uint32_t(answer.size())))
            return true;
        std::this_thread::sleep_for(RetryWait);
    }
    return false;
}

Report ShortReport(uint8_t command)
{
    // Zero-filled, so every byte not set here goes out as zero.
    Report report(Proto::ShortLength, 0);
    report[0] = Proto::DeviceReportId;
    report[1] = Proto::ShortGroup;
    report[2] = command;
    return report;
}

Report LongReport(uint8_t command, uint8_t target, uint8_t blockCode, const uint8_t *payload, size_t size)
{
    Report report(Proto::LongLength, 0);
    report[0] = Proto::DeviceReportId;
    report[Proto::LongCommandOffset] = command;
    report[Proto::LongTargetOffset] = target;
    report[Proto::LongBlockCodeOffset] = blockCode;
    // The payload is cut to the payload area; a shorter one leaves the rest zero, and a null
    // payload sends only the header.
    if (payload)
        std::memcpy(report.data() + Proto::LongPayloadOffset, payload, std::min(size, Proto::LongPayloadSize));
    return report;
}

bool SendLong(CUSBDriver &driver, const Report &report)
{
    // Held for this one send; inside an outer sequence it only deepens that sequence's count.
    const auto lock = driver.LockSequence();
    return lock.ownsLock() && Send(driver, driver.DeviceHandle(), report);
}

}  // namespace

PasswordAnswer SetPassword(CUSBDriver &driver, const std::array<uint8_t, 6> &password)
{
    const auto lock = driver.LockSequence();
    if (!lock.ownsLock())
        return PasswordAnswer::Failed;
    Report report = ShortReport(Proto::ShortPassword);
    std::copy(password.begin(), password.end(), report.begin() + Proto::PasswordOffset);
    if (!Send(driver, driver.DeviceHandle(), report))
        return PasswordAnswer::Failed;
    // Gives the keyboard time to prepare its answer before the read.
    std::this_thread::sleep_for(Settle);
    Report answer(Proto::ShortLength);
    if (!Read(driver, driver.DeviceHandle(), Proto::PasswordAnswerId, answer))
        return PasswordAnswer::Failed;
    // An answer that does not echo the group and command counts as a failure, not as a refusal.
    if (answer[Proto::AnswerGroupOffset] != Proto::ShortGroup
        || answer[Proto::AnswerCommandOffset] != Proto::ShortPassword)
        return PasswordAnswer::Failed;
    if (answer[Proto::AnswerAckOffset] != Proto::PasswordAck) {
        WriteLog("SetPassword: Psd UnMatch");
        return PasswordAnswer::Refused;
    }
    return PasswordAnswer::Accepted;
}

bool SetApplyPhase(CUSBDriver &driver, bool end)
{
    const auto lock = driver.LockSequence();
    return lock.ownsLock() && Send(driver, driver.DeviceHandle(), ShortReport(end ? Proto::ShortApplyEnd : Proto::ShortApplyBegin));
}

bool GetProfile(CUSBDriver &driver, uint8_t (&config)[136])
{
    // Ties the array size to the protocol's block size at compile time.
    static_assert(sizeof config == Proto::ConfigBlockSize);
    const auto lock = driver.LockSequence();
    if (!lock.ownsLock())
        return false;
    Report request(Proto::RequestLength, 0);
    request[0] = Proto::CmdReportId;
    request[1] = Proto::RequestGetProfile;
    // The request goes out on the command handle, but the answer is read on the device handle, so
    // both collections must be open.
    if (!Send(driver, driver.CmdHandle(), request))
        return false;
    std::this_thread::sleep_for(Settle);
    Report answer(Proto::LongLength);
    if (!Read(driver, driver.DeviceHandle(), Proto::DeviceReportId, answer))
        return false;
    // Only an answer echoing the request is copied into config; otherwise config is left
    // unchanged.
    if (answer[Proto::LongCommandOffset] != Proto::RequestGetProfile)
        return false;
    std::memcpy(config, answer.data() + Proto::LongPayloadOffset, sizeof config);
    return true;
}

bool SetProfile(CUSBDriver &driver, const uint8_t (&config)[136])
{
    return SendLong(driver, LongReport(Proto::CmdSetProfile, 0, Proto::BlockCodeProfile, config, sizeof config));
}

bool SetKeyMatrix(CUSBDriver &driver, const uint8_t (&keyTable)[1024])
{
    return SendLong(driver, LongReport(Proto::CmdSetKeyMatrix, Proto::TargetKeyMatrix, Proto::BlockCodeTable,
                                       keyTable, sizeof keyTable));
}

bool SetLedMatrix(CUSBDriver &driver, const uint8_t *ledBuffer, size_t ledBufferSize, uint32_t target)
{
    // The LED data is capped at LedTableSize bytes, and target is cut to its low 8 bits.
    return SendLong(driver, LongReport(Proto::CmdSetLedMatrix, uint8_t(target), Proto::BlockCodeTable, ledBuffer,
                                       std::min(ledBufferSize, Proto::LedTableSize)));
}

bool SetMacroData(CUSBDriver &driver, const uint8_t (&chunk)[1024], uint32_t target)
{
    return SendLong(driver, LongReport(Proto::CmdSetMacroData, uint8_t(target), Proto::BlockCodeTable, chunk,
                                       sizeof chunk));
}
