#include "tools/pdbtool/usage_texts.h"

#include <map>

namespace ferrolin {

const char kToolUsage[] =
    "Usage: pdbtool [--verbose] COMMAND [ARGUMENTS]\n"
    "\n"
    "Creates and looks after the hosts database that Ferrolin reads.\n"
    "\n"
    "Commands:\n"
    "  init FILE                    create a database with an empty \"Hosts\" list\n"
    "  hosts list FILE              the host records with their positions\n"
    "  hosts add FILE ADDRESS HOSTNAME [FULLNAME] [--comment TEXT] [--replace]\n"
    "                               add a host record at the bottom of the list\n"
    "  hosts import FILE HOSTSFILE  add the entries of a hosts file that the list lacks\n"
    "  hosts remove FILE ADDRESS    take the record of ADDRESS out of the list\n"
    "  dump FILE                    every record of the file, as a tree\n"
    "  check FILE                   verify the file without changing it\n"
    "  help [COMMAND]               this text, or the help of one command\n"
    "\n"
    "\"pdbtool COMMAND --help\" shows the help of one command. --verbose shows every line\n"
    "of the database engine's log on standard error.\n"
    "Exit codes: 0 success, 1 failure, 2 wrong command line.\n";

namespace {

const std::map<std::string, std::string> kHelp = {
    {"init",
     "Usage: pdbtool init FILE\n"
     "\n"
     "Creates the database FILE as Ferrolin creates one (the settings of TARVOLEN.INI apply)\n"
     "and adds an empty \"Hosts\" list to its \"Data\" branch. An existing database without a\n"
     "\"Hosts\" list gets one; any other existing file is left alone.\n"},
    {"hosts",
     "Usage: pdbtool hosts list|add|import|remove FILE ...\n"
     "\n"
     "Works on the \"Hosts\" list of the database FILE, the records that Ferrolin writes into\n"
     "every PC's hosts file. \"pdbtool hosts COMMAND --help\" tells more.\n"},
    {"hosts list",
     "Usage: pdbtool hosts list FILE\n"
     "\n"
     "Prints the host records of FILE from the top of the list: the record's position, a tab,\n"
     "and the line that Ferrolin writes for it into a hosts file.\n"},
    {"hosts add",
     "Usage: pdbtool hosts add FILE ADDRESS HOSTNAME [FULLNAME] [--comment TEXT] [--replace]\n"
     "\n"
     "Adds a host record at the bottom of the list. ADDRESS has 7 to 15 characters, HOSTNAME\n"
     "at most 31 and no dot (it may be \"\" when FULLNAME is given), FULLNAME at most 127 with\n"
     "a dot, the comment at most 255; a value that does not fit is refused, not cut. An\n"
     "address that the list holds already is refused; --replace gives its record the new\n"
     "names instead.\n"},
    {"hosts import",
     "Usage: pdbtool hosts import FILE HOSTSFILE\n"
     "\n"
     "Adds every entry of the hosts file HOSTSFILE, read as Ferrolin reads a hosts file (of\n"
     "several lines with one address the last), whose address the list lacks. Prints how\n"
     "many were added and skipped.\n"},
    {"hosts remove",
     "Usage: pdbtool hosts remove FILE ADDRESS\n"
     "\n"
     "Takes the record of ADDRESS out of the list. The record stays in the file (a database\n"
     "file only grows), but no program reaches it any more.\n"},
    {"dump",
     "Usage: pdbtool dump FILE\n"
     "\n"
     "Prints every record of FILE, each child indented under its parent: its position, its\n"
     "name, its Flags and the size of its data. Nothing is written.\n"},
    {"check",
     "Usage: pdbtool check FILE\n"
     "\n"
     "Verifies FILE without changing it: every record reached from the file header, its\n"
     "links and their back links, cycles, names and data blocks. Prints each problem;\n"
     "the exit code is 1 when there is one.\n"},
    {"help",
     "Usage: pdbtool help [COMMAND]\n"
     "\n"
     "Prints the overview of the commands, or the help of COMMAND.\n"},
};

}  // namespace

std::string CommandHelp(const std::string& command) {
    const auto found = kHelp.find(command);
    return found == kHelp.end() ? std::string() : found->second;
}

}  // namespace ferrolin
