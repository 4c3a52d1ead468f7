// Whether a host entry can go into the database as it stands: each field fits its width, and the
// line that the program writes for it reads back as the same entry.
#pragma once

#include <string>
#include <string_view>

#include "app/host_entry.h"

namespace ferrolin {

// An IPv4 address as every PC should get it: four decimal numbers 0 to 255 separated by dots,
// without leading zeros (7 to 15 characters).
bool IsIpv4Address(std::string_view address);

// Empty when `address` is an IPv4 address; otherwise what is wrong with it.
std::string AddressProblem(const std::string& address);

// Empty unless a central entry of `address` would take the place of every PC's own line of it
// (a loopback address, or 0.0.0.0); then why it is refused without --force.
std::string EveryPcProblem(const std::string& address);

// True when `text` holds a tab or another control character.
bool HasControlCharacter(std::string_view text);

// Empty when `entry` is fine; otherwise what is wrong with it, as a sentence for the user.
std::string HostEntryProblem(const HostEntry& entry);

// Empty when every name of `entry` is ASCII, as DNS names are (an international name in its
// "xn--" form); otherwise which is not. Names that come into the list (hosts add, import,
// -return) are held to it besides HostEntryProblem; the records a list holds already are read and
// written as they stand.
std::string NewNameProblem(const HostEntry& entry);

}  // namespace ferrolin
