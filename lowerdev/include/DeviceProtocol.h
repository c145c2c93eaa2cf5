#pragma once
// The keyboard's report protocol: collections, report ids and lengths, command bytes, targets and
// the firmware constants. Plain C++ with no Qt, shared by the program and the simulated keyboard
// in liblowerdev.so, so that both sides speak from one table.
#include <cstddef>
#include <cstdint>

namespace Proto {

// The keyboard's vendor collections.
constexpr uint16_t UsagePage = 0xFF00;
constexpr uint16_t Usage = 1;

// Filter lengths: the largest feature (or input) report of a collection in bytes, report id
// byte included, as liblowerdev reports it to the filter callback.
constexpr uint32_t DeviceFeatureLength = 1032;  // collection opened as m_hDevice
constexpr uint32_t CmdFeatureLength = 6;        // collection opened as m_hCmd
constexpr uint32_t InputLength = 5;             // collection the input listener reads

// Report ids and the lengths the program sends and reads (report id byte included).
constexpr uint8_t DeviceReportId = 0x06;  // both reports on m_hDevice
constexpr uint8_t CmdReportId = 0x05;     // the request on m_hCmd
constexpr uint8_t InputReportId = 0x07;   // input reports of the listener
constexpr uint8_t PasswordAnswerId = 0x00;  // report id put into the password answer read
constexpr size_t ShortLength = 9;
constexpr size_t LongLength = 1032;
constexpr size_t RequestLength = 7;
constexpr size_t InputReportLength = 5;

// Long report frame on m_hDevice.
constexpr size_t LongCommandOffset = 1;
constexpr size_t LongTargetOffset = 2;
constexpr size_t LongBlockCodeOffset = 4;
constexpr size_t LongPayloadOffset = 8;
constexpr size_t LongPayloadSize = LongLength - LongPayloadOffset;  // 1024
constexpr uint8_t BlockCodeTable = 0x40;   // key table, LED table and macro writes
constexpr uint8_t BlockCodeProfile = 0x00; // configuration block write

// Short reports on m_hDevice: byte 1 is the group, byte 2 the command.
constexpr uint8_t ShortGroup = 0x05;
constexpr uint8_t ShortPassword = 0x01;
constexpr uint8_t ShortApplyBegin = 0x76;
constexpr uint8_t ShortApplyEnd = 0x77;
constexpr size_t PasswordSize = 6;
constexpr size_t PasswordOffset = 3;

// Long commands (byte 1) and their targets (byte 2).
constexpr uint8_t CmdSetProfile = 0x03;
constexpr uint8_t CmdSetKeyMatrix = 0x04;
constexpr uint8_t CmdSetMacroData = 0x05;
constexpr uint8_t CmdSetLedMatrix = 0x09;
constexpr uint8_t TargetKeyMatrix = 0xC8;
constexpr uint8_t TargetLedMatrix = 0xAC;
constexpr uint8_t TargetMacroFirst = 0xCC;  // chunk n has target 0xCC + 4 * n
constexpr uint8_t TargetMacroStep = 4;
constexpr int MacroChunkCount = 8;
constexpr uint8_t MacroTarget(int chunk) { return uint8_t(TargetMacroFirst + TargetMacroStep * chunk); }

// The request on m_hCmd (byte 1) and the answer's command byte.
constexpr uint8_t RequestGetProfile = 0x83;

// Table sizes carried in the long reports.
constexpr size_t KeyTableSize = 1024;
constexpr size_t MacroChunkSize = 1024;
constexpr size_t LedTableSize = 756;        // bytes of the LED buffer a SetLedMatrix carries
constexpr size_t ConfigBlockSize = 136;     // Global 0..7, Pro0 8..71, Pro1 72..135
constexpr size_t ConfigGlobalOffset = 0;
constexpr size_t ConfigPro0Offset = 8;
constexpr size_t ConfigPro1Offset = 72;
constexpr size_t ConfigPartSize = 64;

// Firmware constants.
// Byte 3 of the password answer when the keyboard accepted the password.
constexpr uint8_t PasswordAck = 0x9A;
// The two bytes that close a profile part of the configuration block.
constexpr uint8_t BlockEndMarker[2] = {0x55, 0xAA};

// Password answer layout.
constexpr size_t AnswerGroupOffset = 1;    // 0x05
constexpr size_t AnswerCommandOffset = 2;  // 0x01
constexpr size_t AnswerAckOffset = 3;      // PasswordAck

}  // namespace Proto
