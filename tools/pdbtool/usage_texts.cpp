#include "tools/pdbtool/usage_texts.h"

#include <map>

namespace ferrolin {

const char kToolUsage[] =
    "Usage: pdbtool [--verbose] COMMAND [ARGUMENTS]\n"
    "\n"
    "Creates and looks after the hosts database that Ferrolin reads.\n"
    "\n"
    "Commands:\n"
    "  init DATABASE                   create a database with an empty \"Hosts\" list\n"
    "  hosts list DATABASE [--format tsv|csv|json|hosts]\n"
    "                                  the host records, or the hosts-file lines\n"
    "  hosts add DATABASE ADDRESS HOSTNAME [FULLNAME] [--comment TEXT] [--replace] [--force]\n"
    "                                  add a host record at the bottom of the list\n"
    "  hosts import DATABASE HOSTSFILE [--dry-run] [--force]\n"
    "                                  add the entries of a hosts file that the list lacks\n"
    "  hosts remove DATABASE ADDRESS|NAME\n"
    "                                  take the records of an address or a name out\n"
    "  preview DATABASE HOSTSFILE      the hosts file Ferrolin would write on a PC, and a diff\n"
    "  dump DATABASE                   every record of the file, as a tree\n"
    "  check DATABASE                  verify the file without changing it\n"
    "  salvage DAMAGED NEW [--include-unlinked]\n"
    "                                  a new database with the hosts a damaged one still holds\n"
    "  help [COMMAND]                  this text, or the help of one command\n"
    "\n"
    "\"pdbtool COMMAND --help\" and \"pdbtool help COMMAND\" show the help of one command.\n"
    "--verbose shows every line of the database engine's log on standard error, --version\n"
    "the version of pdbtool.\n"
    "Exit codes: 0 success, 1 failure, 2 wrong command line.\n";

namespace {

const std::map<std::string, std::string> kHelp = {
    {"init",
     "Usage: pdbtool init DATABASE\n"
     "\n"
     "Creates the database DATABASE as Ferrolin creates one (the settings of TARVOLEN.INI\n"
     "apply) and adds an empty \"Hosts\" list to its \"Data\" branch. An existing database\n"
     "without a \"Hosts\" list gets one; any other existing file is left alone.\n"},
    {"hosts",
     "Usage: pdbtool hosts list|add|import|remove DATABASE ...\n"
     "\n"
     "Works on the \"Hosts\" list of the database DATABASE, the records that Ferrolin writes\n"
     "into every PC's hosts file. \"pdbtool help hosts COMMAND\" tells more.\n"},
    {"hosts list",
     "Usage: pdbtool hosts list DATABASE [--format tsv|csv|json|hosts]\n"
     "\n"
     "Prints the host records of DATABASE from the top of the list. --format tsv (the\n"
     "default): the record's position, a tab, and the line that Ferrolin writes for it into a\n"
     "hosts file. csv: a heading line, then position, address, host name, full name and\n"
     "comment of each record. json: an array of objects with those fields, in UTF-8.\n"
     "hosts: exactly the lines Ferrolin writes, with CR LF, which \"pdbtool hosts import\"\n"
     "takes back unchanged (an export of the list).\n"},
    {"hosts add",
     "Usage: pdbtool hosts add DATABASE ADDRESS HOSTNAME [FULLNAME] [--comment TEXT]\n"
     "       [--replace] [--force]\n"
     "\n"
     "Adds a host record at the bottom of the list. ADDRESS is an IPv4 address (four numbers\n"
     "0 to 255 without leading zeros, such as 10.0.0.21), HOSTNAME at most 31 characters and\n"
     "no dot (it may be \"\" when FULLNAME is given), FULLNAME at most 127 with a dot, the\n"
     "comment at most 255; a value that does not fit is refused, not cut. A loopback address\n"
     "(127.x.x.x) or 0.0.0.0 is refused without --force: its central entry replaces the line\n"
     "of that address on every PC (127.0.0.1 localhost too). An address that the list holds\n"
     "already is refused; --replace gives its record the new names instead. A name that the\n"
     "list holds under another address is added with a warning.\n"},
    {"hosts import",
     "Usage: pdbtool hosts import DATABASE HOSTSFILE [--dry-run] [--force]\n"
     "\n"
     "Adds the entries of the hosts file HOSTSFILE whose address the list lacks, checked as\n"
     "\"pdbtool hosts add\" checks one (--force as there). Reports every line: added, in the\n"
     "list already, a duplicate (of several lines with one address the last counts), a\n"
     "comment, or refused and why; then a summary. The exit code is 1 when a line was\n"
     "refused; the accepted lines are added all the same. --dry-run reports the same and\n"
     "writes nothing.\n"},
    {"hosts remove",
     "Usage: pdbtool hosts remove DATABASE ADDRESS|NAME\n"
     "\n"
     "Takes the records of an address, or those with a host name or full name, out of the\n"
     "list (names compared without regard to case). The records stay in the file (a database\n"
     "file only grows), but no program reaches them any more.\n"},
    {"preview",
     "Usage: pdbtool preview DATABASE HOSTSFILE\n"
     "\n"
     "Prints the hosts file that Ferrolin would write on a PC whose hosts file is HOSTSFILE,\n"
     "merged with the \"Hosts\" list of DATABASE by Ferrolin's own code (with the removals\n"
     "that HOSTSFILE.ferrolin beside it tells of, as on the PC), then the changes to\n"
     "HOSTSFILE: \"+\" a line added, \"~\" a line the database replaces (the old line, then\n"
     "the new one), \"=\" a line of the PC rewritten in Ferrolin's form, \"-\" a line\n"
     "dropped. Nothing is written. The exit code is 0 when the file would stay as it is, 1\n"
     "when it would change.\n"},
    {"dump",
     "Usage: pdbtool dump DATABASE\n"
     "\n"
     "Prints every record of DATABASE, each child indented under its parent: its position,\n"
     "its name, its Flags and the size of its data; for a host record also its address,\n"
     "names and comment. Nothing is written.\n"},
    {"check",
     "Usage: pdbtool check DATABASE\n"
     "\n"
     "Verifies DATABASE without changing it: every record reached from the file header, its\n"
     "links and their back links, cycles, names and data blocks. Prints each problem;\n"
     "the exit code is 1 when there is one.\n"},
    {"salvage",
     "Usage: pdbtool salvage DAMAGED NEW [--include-unlinked]\n"
     "\n"
     "Writes the new database NEW (which must not exist) with every host record that the\n"
     "\"Hosts\" list of DAMAGED still reaches, in the list's order, and reports each host\n"
     "record of the list that no link reaches, by position with the time it was last\n"
     "written. Such a record may be one that damage cut off, but also a host that was\n"
     "removed (a removal leaves its record in the file) or one that a -return or an import\n"
     "cut short appended; nothing tells them apart. --include-unlinked takes them too (of\n"
     "several with one address the last in the file, none whose address the list holds):\n"
     "read the report and remove what should stay removed. DAMAGED is only read.\n"},
    {"help",
     "Usage: pdbtool help [COMMAND]\n"
     "\n"
     "Prints the overview of the commands, or the help of COMMAND (\"help add\" and\n"
     "\"help hosts add\" alike).\n"},
};

}  // namespace

std::string CommandHelp(const std::string& command) {
    auto found = kHelp.find(command);
    if (found == kHelp.end()) found = kHelp.find("hosts " + command);
    return found == kHelp.end() ? std::string() : found->second;
}

std::string CommandUsage(const std::string& command) {
    const std::string help = CommandHelp(command);
    const std::size_t end = help.find("\n\n");
    return end == std::string::npos ? std::string() : help.substr(0, end + 1);
}

}  // namespace ferrolin
