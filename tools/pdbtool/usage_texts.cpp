/*
 * Holds the help texts of the command-line tool as constant strings and picks one out by command
 * name. One text covers the whole tool and is exported as a plain array; the detailed texts sit in
 * a map that is reachable only through the two lookup functions. CommandHelp finds a text in two
 * attempts, and CommandUsage calls it and cuts the result at the first blank line, so both accept
 * the same spellings. Nothing here prints or changes state: callers get their own copies, and an
 * empty string is the only sign of an unknown command.
 */
#include "tools/pdbtool/usage_texts.h"

#include <map>

namespace ferrolin {

// The extern declaration in the header gives this array external linkage; a const at namespace
// scope would otherwise be private to this file. The pieces are joined into one literal at compile
// time, so each line needs its own "\n". CommandHelp never returns this text: even the key "help"
// leads to the entry about the help command. The synopses are repeated by hand in kHelp, so a
// changed option has to be edited in both places.
const char kToolUsage[] =
    "Usage: pdbtool [--verbose] COMMAND [ARGUMENTS]\n"
    "\n"
    "Creates and looks after the hosts database that Ferrolin reads.\n"
    "\n"
    "Commands:\n"
    "  init DATABASE [--dry-run]       create a database with an empty \"Hosts\" list\n"
    "  hosts list DATABASE [--format tsv|csv|json|hosts] [--encoding utf-8]\n"
    "                                  the host records, or the hosts-file lines\n"
    "  hosts find DATABASE NAME|ADDRESS\n"
    "                                  the records of a name or an address (exit code 1: none)\n"
    "  hosts add DATABASE ADDRESS HOSTNAME [FULLNAME] [--alias NAME]... [--comment TEXT]\n"
    "            [--replace] [--force] [--dry-run]\n"
    "                                  add a host record at the bottom of the list\n"
    "  hosts move DATABASE NAME ADDRESS [--force] [--dry-run]\n"
    "                                  give the one record of a name a new address\n"
    "  hosts import DATABASE FILE [--format hosts|tsv|csv|json] [--dry-run] [--force]\n"
    "                                  add the entries of a hosts file that the list lacks\n"
    "  hosts remove DATABASE ADDRESS|NAME [--all] [--dry-run]\n"
    "                                  take the record of an address or a name out\n"
    "  preview DATABASE HOSTSFILE      the hosts file Ferrolin would write on a PC, and a diff\n"
    "  dump DATABASE                   every record of the file, as a tree\n"
    "  check DATABASE                  verify the file without changing it\n"
    "  salvage DAMAGED NEW [--include-unlinked] [--dry-run]\n"
    "                                  a new database with the hosts a damaged one still holds\n"
    "  help [COMMAND]                  this text, or the help of one command\n"
    "\n"
    "\"pdbtool COMMAND --help\" and \"pdbtool help COMMAND\" show the help of one command.\n"
    "--verbose shows every line of the database engine's log on standard error (without it\n"
    "a failure the engine reports is told there in English), --version the version of\n"
    "pdbtool.\n"
    "Exit codes: 0 success, 1 failure, 2 wrong command line.\n";

namespace {

// Keys are matched exactly, with regard to case and with a single blank in the two-word ones such
// as "hosts add". Each text must begin with its usage lines, followed by one empty line and then
// the description, because CommandUsage cuts at that first empty line. A usage that runs over two
// lines, as in "hosts add", must therefore have no empty line inside it. The map is built during
// start-up, unlike the plain array above, so the initializer of a static object in another source
// file must not call the lookup functions: the map may not exist yet.
const std::map<std::string, std::string> kHelp = {
    {"init",
     "Usage: pdbtool init DATABASE [--dry-run]\n"
     "\n"
     "Creates the database DATABASE as Ferrolin creates one (the settings of TARVOLEN.INI\n"
     "apply) and adds an empty \"Hosts\" list to its \"Data\" branch. An existing database\n"
     "without a \"Hosts\" list gets one; any other existing file is left alone. --dry-run\n"
     "says what it would do and writes nothing.\n"},
    {"hosts",
     "Usage: pdbtool hosts list|find|add|move|import|remove DATABASE ...\n"
     "\n"
     "Works on the \"Hosts\" list of the database DATABASE, the records that Ferrolin writes\n"
     "into every PC's hosts file. \"pdbtool help hosts COMMAND\" tells more.\n"},
    {"hosts list",
     "Usage: pdbtool hosts list DATABASE [--format tsv|csv|json|hosts] [--encoding utf-8]\n"
     "\n"
     "Prints the host records of DATABASE from the top of the list. --format tsv (the\n"
     "default): the record's position, a tab, and the line that Ferrolin writes for it into a\n"
     "hosts file. csv: a heading line, then position, address, host name, full name (with\n"
     "the aliases) and comment of each record, in UTF-8 with a byte-order mark. json: an\n"
     "array of objects with those fields, in UTF-8. hosts: exactly the lines Ferrolin writes,\n"
     "with CR LF (an export of the list). tsv and hosts are in Windows-1252 as a hosts file\n"
     "is, or in UTF-8 with --encoding utf-8; on a console the letters show as they are.\n"
     "\"pdbtool hosts import --format F\" takes every form back.\n"},
    {"hosts find",
     "Usage: pdbtool hosts find DATABASE NAME|ADDRESS\n"
     "\n"
     "Prints the records whose address is ADDRESS, or that have the name NAME as host name,\n"
     "full name or alias (without regard to case), as \"hosts list\" does. The exit code is 0\n"
     "when there is one or more, 1 when there is none, for scripts.\n"},
    {"hosts add",
     "Usage: pdbtool hosts add DATABASE ADDRESS HOSTNAME [FULLNAME] [--alias NAME]...\n"
     "       [--comment TEXT] [--replace] [--force] [--dry-run]\n"
     "\n"
     "Adds a host record at the bottom of the list. ADDRESS is an IPv4 address (four numbers\n"
     "0 to 255 without leading zeros, such as 10.0.0.21), HOSTNAME at most 31 characters and\n"
     "no dot (it may be \"\" when FULLNAME is given), FULLNAME a name with a dot; each\n"
     "--alias adds one more name. The full name field holds FULLNAME (or the first alias with\n"
     "a dot) and every other alias, one blank apart, at most 127 characters, as Ferrolin\n"
     "writes them on every PC; names are ASCII (an international name in its xn-- form), the\n"
     "comment at most 255 characters; a value that does not fit is refused, not cut. A\n"
     "loopback address (127.x.x.x) or 0.0.0.0 is refused without --force: its central entry\n"
     "replaces the line of that address on every PC (127.0.0.1 localhost too). An address\n"
     "that the list holds already is refused; --replace gives its record the new names\n"
     "instead. A name that the list holds under another address is added with a warning.\n"
     "--dry-run says what it would do and writes nothing.\n"},
    {"hosts move",
     "Usage: pdbtool hosts move DATABASE NAME ADDRESS [--force] [--dry-run]\n"
     "\n"
     "Gives the record that has the name NAME (host name, full name or alias) the address\n"
     "ADDRESS, in its place in the list and with its names, comment and Flags. Refused, with\n"
     "the records named, when NAME is a name of more than one record or another record holds\n"
     "ADDRESS. --force as for \"hosts add\"; --dry-run says what it would do and writes\n"
     "nothing.\n"},
    {"hosts import",
     "Usage: pdbtool hosts import DATABASE FILE [--format hosts|tsv|csv|json] [--dry-run]\n"
     "       [--force]\n"
     "\n"
     "Adds the entries of FILE whose address the list lacks, checked as \"pdbtool hosts add\"\n"
     "checks one (--force as there). FILE is a hosts file (--format hosts, the default), read\n"
     "line by line as Ferrolin reads one, or an export of \"hosts list\" in the form given.\n"
     "Its encoding is decided once for the file and reported: UTF-8 with or without a\n"
     "byte-order mark, UTF-16 with one, else Windows-1252; a character Windows-1252 lacks\n"
     "refuses its line. Reports every line: added, in the list already, a duplicate (of\n"
     "several lines with one address the last counts), a comment, a blank line, a disabled\n"
     "entry, or refused and why; then a summary. The exit code is 1 when a line was refused;\n"
     "the accepted lines are added all the same. --dry-run reports the same and writes\n"
     "nothing.\n"},
    {"hosts remove",
     "Usage: pdbtool hosts remove DATABASE ADDRESS|NAME [--all] [--dry-run]\n"
     "\n"
     "Takes the record of an address, or the one with the name as host name, full name or\n"
     "alias, out of the list (names compared without regard to case). When more than one\n"
     "record matches it lists them and removes none; --all removes them all. --dry-run says\n"
     "what it would remove and writes nothing. The records stay in the file (a database\n"
     "file only grows), but no program reaches them any more.\n"},
    {"preview",
     "Usage: pdbtool preview DATABASE HOSTSFILE\n"
     "\n"
     "Prints the hosts file that Ferrolin would write on a PC whose hosts file is HOSTSFILE\n"
     "(with the CR LF line ends the run writes),\n"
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
     "Usage: pdbtool salvage DAMAGED NEW [--include-unlinked] [--dry-run]\n"
     "\n"
     "Writes the new database NEW (which must not exist) with every host record that the\n"
     "\"Hosts\" list of DAMAGED still reaches, in the list's order, and reports each host\n"
     "record of the list that no link reaches, by position with the time it was last\n"
     "written. Such a record may be one that damage cut off, but also a host that was\n"
     "removed (a removal leaves its record in the file) or one that a -return or an import\n"
     "cut short appended; nothing tells them apart. --include-unlinked takes them too (of\n"
     "several with one address the last in the file, none whose address the list holds):\n"
     "read the report and remove what should stay removed. DAMAGED is only read. --dry-run\n"
     "reports the same and writes nothing.\n"},
    {"help",
     "Usage: pdbtool help [COMMAND]\n"
     "\n"
     "Prints the overview of the commands, or the help of COMMAND (\"help add\" and\n"
     "\"help hosts add\" alike).\n"},
};

}  // namespace

// Tries the name as given, then once more as a subcommand of "hosts". "dump" is found at the first
// attempt; "move" fails there and is found as "hosts move". An empty name becomes "hosts " with
// its trailing blank, which is no key either, so it counts as unknown rather than as "hosts".
std::string CommandHelp(const std::string& command) {
    auto found = kHelp.find(command);
    // Runs only after the exact name has failed, so a top-level command wins over a "hosts"
    // subcommand of the same name. No two clash at present, but a new top-level "list" would take
    // the short form away from "hosts list". A full name that is unknown, such as "hosts foo", is
    // looked up as "hosts hosts foo" and fails again.
    if (found == kHelp.end()) found = kHelp.find("hosts " + command);
    // This one test covers both attempts, since `found` holds the result of whichever lookup ran
    // last. It must come before the access to `second`, because the end iterator may not be
    // dereferenced.
    return found == kHelp.end() ? std::string() : found->second;
}

// Derives the short usage from the full help instead of storing it separately, so the two cannot
// drift apart.
std::string CommandUsage(const std::string& command) {
    const std::string help = CommandHelp(command);
    // Two line feeds in a row mark the empty line after the usage. The line feed inside a two-line
    // usage is followed by blanks, so it does not match and both lines are kept. In the empty text
    // of an unknown command nothing is found, which gives npos.
    const std::size_t end = help.find("\n\n");
    // `end` is the offset of the first of the two line feeds, and the + 1 keeps that one, so the
    // usage still ends its line while the empty line is dropped. For "dump" the usage line has 28
    // characters, `end` is 28 and 29 characters are returned. The npos test has to come first:
    // npos + 1 wraps round to 0. A help text without an empty line would also give an empty
    // result, not the whole text.
    return end == std::string::npos ? std::string() : help.substr(0, end + 1);
}

}  // namespace ferrolin
