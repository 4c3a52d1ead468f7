/*
 * Checks a host entry field by field and gives the first problem found as a sentence, an empty
 * string meaning none. HostEntryProblem goes from cheap tests to the costly one: controls,
 * address, names, comment width, then a round trip through the hosts-file writer and reader.
 * EveryPcProblem and NewNameProblem are not part of that chain, so a caller that wants those rules
 * must ask for them as well. Nothing here changes the entry or keeps state between calls.
 */
#include "app/host_entry_check.h"

#include <algorithm>
#include <string_view>

#include "app/hosts_reader.h"
#include "app/hosts_writer.h"

namespace ferrolin {

namespace {

std::string TooLong(const char* field, std::size_t length, std::size_t width) {
    return std::string(field) + " has " + std::to_string(length) + " characters; at most " +
           std::to_string(width) + " fit";
}

// The cast matters where char is signed: the byte 0xE5 would be -27 there and pass as below 0x80.
// Empty text counts as ASCII.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr char kAsciiOnly[] =
    " must be ASCII, as a DNS name is (an international name in its "
    "xn-- form)";

// The full name is the first name with a dot, when there is one, and the aliases after it, one
// blank apart, as a hosts-file line gives them.
std::string FullNameProblem(const HostEntry& entry) {
    const std::string& full = entry.FullName;
    if (full.size() > kFullNameWidth) return TooLong("the full name", full.size(), kFullNameWidth);
    if (full.find('#') != std::string::npos) return "the full name must not hold \"#\"";
    if (full.empty()) return {};
    if (full.front() == ' ' || full.back() == ' ' || full.find("  ") != std::string::npos) {
        return "the names of the full name must be one blank apart";
    }
    // Without a blank, find gives npos and substr takes the whole text. With the host name "mail",
    // the full name "post smtp" passes as two aliases, but "post mail.example" is refused below
    // because its dot comes only in the second name.
    const std::string_view first = std::string_view(full).substr(0, full.find(' '));
    if (first.find('.') != std::string_view::npos) return {};
    if (entry.HostName.empty()) {
        return "the full name must hold a dot (a name without one is a host name)";
    }
    if (full.find('.') != std::string::npos) {
        return "the first name of the full name must be the one with a dot (the names after it "
               "are its aliases)";
    }
    return {};
}

std::string NamesProblem(const HostEntry& entry) {
    // Either name may be missing, but not both; FullNameProblem relies on this when it accepts an
    // empty full name.
    if (entry.HostName.empty() && entry.FullName.empty()) return "the entry needs a name";
    if (entry.HostName.size() > kHostNameWidth) {
        return TooLong("the host name", entry.HostName.size(), kHostNameWidth);
    }
    if (entry.HostName.find_first_of(". #") != std::string::npos) {
        return "the host name must not hold a dot, a blank or \"#\" (a name with a dot is a full "
               "name: give it as FULLNAME)";
    }
    return FullNameProblem(entry);
}

// The text as a message may show it: controls as "?", and no more than a screen line holds.
std::string Shown(std::string text) {
    constexpr std::size_t kMostShown = 40;
    // Cut before the replacement, so a long text shows 40 characters and three dots.
    if (text.size() > kMostShown) text = text.substr(0, kMostShown) + "...";
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
    return text;
}

}  // namespace

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool IsIpv4Address(std::string_view address) {
    // Within the lengths the program's reader takes as an address, every PC reads it.
    if (address.size() < kShortestAddress || address.size() > kLongestAddress) return false;
    int parts = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        int value = 0;
        // Stopping at four digits keeps value at 9999 or less, so it cannot overflow, and still
        // lets a number such as 1234 fail the 255 test.
        while (digits < address.size() && digits < 4 && address[digits] >= '0' &&
               address[digits] <= '9') {
            value = value * 10 + (address[digits] - '0');
            ++digits;
        }
        // A lone "0" is a valid number, while "010" is refused: some systems read a leading zero
        // as octal, which would make it 8.
        if (digits == 0 || value > 255 || (digits > 1 && address[0] == '0')) return false;
        address.remove_prefix(digits);
        if (++parts < 4) {
            if (address.empty() || address.front() != '.') return false;
            address.remove_prefix(1);
        }
    }
    // Anything left after the fourth number fails, such as the ".5" of "10.0.0.1.5".
    return address.empty();
}

std::string AddressProblem(const std::string& address) {
    if (IsIpv4Address(address)) return {};
    return "\"" + Shown(address) +
           "\" is not an IPv4 address (four numbers 0 to 255 separated by dots, without leading "
           "zeros, such as 10.0.0.21)";
}

std::string EveryPcProblem(const std::string& address) {
    const bool loopback = address.starts_with("127.");
    // Only the prefix is compared, so the whole 127 block counts as loopback; whether the address
    // is well formed is left to AddressProblem.
    if (!loopback && address != "0.0.0.0") return {};
    return address + (loopback ? " is a loopback address" : " is the address of no host") +
           ": its central entry would replace the line of " + address +
           " in every PC's hosts file" + (address == "127.0.0.1" ? " (localhost too)" : "") +
           "; --force adds it all the same";
}

std::string HostEntryProblem(const HostEntry& entry) {
    for (const std::string* field :
         {&entry.Address, &entry.HostName, &entry.FullName, &entry.Comment}) {
        if (HasControlCharacter(*field)) return "the entry must not hold tabs or other controls";
    }
    std::string problem = AddressProblem(entry.Address);
    if (problem.empty()) problem = NamesProblem(entry);
    if (problem.empty() && entry.Comment.size() > kCommentWidth) {
        problem = TooLong("the comment", entry.Comment.size(), kCommentWidth);
    }
    if (!problem.empty()) return problem;
    HostEntry readBack;
    // The widths alone are not enough: fields that each fit can still make a line that is too long
    // together. Comparing the whole entry also catches text that the reader would trim or put into
    // another field.
    if (!ParseHostLine(FormatHostLine(entry), readBack) || !(readBack == entry)) {
        return "the hosts-file line of this entry would not read back the same (a line holds at "
               "most 255 characters, and a comment cannot end in a blank)";
    }
    return {};
}

std::string NewNameProblem(const HostEntry& entry) {
    // Kept apart from HostEntryProblem so that records already in a list with other characters
    // still pass there.
    if (!IsAscii(entry.HostName)) return std::string("the host name") + kAsciiOnly;
    if (!IsAscii(entry.FullName)) return std::string("the full name") + kAsciiOnly;
    return {};
}

}  // namespace ferrolin
