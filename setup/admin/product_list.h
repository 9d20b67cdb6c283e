#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace setup::admin {

// One product as the list shows it. A field that is not known is empty.
struct ListedProduct {
    std::string name;    // as shown; for a record that cannot be used, its folder's name
    std::string version; // the list's version line
    std::string folder;  // the destination, a host path
    std::string date;    // when its last install began, in UTC
    // "installed"; "unfinished" for the journal of a run that has not ended (it was killed,
    // or runs now); "not trusted: WHY" or "unreadable: WHY" for a record that cannot be used
    std::string state;

    friend bool operator==(const ListedProduct&, const ListedProduct&) = default;
};

// The products whose records lie in the user's folder of records, by name. A folder without
// a record (what an uninstall killed at its very end leaves) is none. `error` is the
// Windows code of why that folder cannot be listed, or 0.
std::vector<ListedProduct> InstalledProducts(uint32_t& error);

// The product as one line for people and scripts alike: its name, version, folder, date and
// state, separated by tabs, with "-" for a field that is not known. In each field '%', the
// control characters (a tab or a line end among them) and DEL are written as '%' and two
// hex digits, as in the record, and a field that is "-" itself as "%2D".
std::string ListLine(const ListedProduct& product);

// One field of such a line, escaped as said above.
std::string ListField(const std::string& value);

// setup --list: a line for each product on `out`, or the error on `errors`. The exit status.
int ListProducts(std::ostream& out, std::ostream& errors);

} // namespace setup::admin
