// The forms in which "hosts list" prints the "Hosts" list.
#pragma once

#include <ostream>
#include <string>

#include "app/hosts_list.h"

namespace ferrolin {

// tsv: position, a tab and the hosts-file line of each record. csv: UTF-8 with a byte-order mark,
// a heading line, then position, address, host name, full name and comment (RFC 4180 quoting).
// json: an array of objects with those fields, in UTF-8. hosts: the lines that the program writes
// into a hosts file, each ended by CR LF. tsv and hosts are in Windows-1252 as a hosts file is,
// or with `utf8` in UTF-8.
void WriteHostList(std::ostream& out, const HostList& list, const std::string& format, bool utf8);

}  // namespace ferrolin
