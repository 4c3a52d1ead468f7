// What a fault sweep asks of a database file after a failed job: the records reachable from the
// file header, and every link that leads into the file but not to a whole structure there. A link
// beyond the end of the file is sound: readers stop there as at the end of a column.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ferrolin {

struct DatabaseLinks {
    std::set<std::int32_t> reached;     // positions of the records reached, the file header too
    std::vector<std::string> problems;  // one line each, naming the position
};

// Walks the bytes of a database file along Down and Right from the file header, and checks the
// Up, Down, Left and Right links, the HeaderPos and the data blocks of every record reached.
DatabaseLinks FollowDatabaseLinks(const std::string& fileBytes);

}  // namespace ferrolin
