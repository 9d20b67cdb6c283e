#pragma once

#include <cstdint>
#include <string>

// The lines a ping run writes into the output box.
namespace pingtool {

// "i-j" while climbing, else "j".
std::string CounterLine(int climbRound, int repeatRound, bool climbing);
std::string ResolvingLine(const std::string& host);
std::string HostFoundLine(const std::string& host, const std::string& address);
std::string UnknownHostLine(const std::string& hostBoxText);
std::string SendingLine(int32_t size, const std::string& name, const std::string& address);
std::string ReceivedLine(uint32_t dataSize, const std::string& address, uint32_t roundTripMs);
std::string CannotPingLine(const std::string& address, const std::string& errorText);

} // namespace pingtool
