#pragma once

#include "rules/RulesLoad.h"

#include <QString>

#include <array>
#include <span>

namespace pugi {
class xml_node;
}

namespace ordalis {

class RuleTable;

// The reading and writing of one list of rows in a rules file, shared by the LoRaWAN rules and the
// Modbus requests.
namespace rulefile {

// One attribute of a row element, in file order; `column` is the grid column it holds, 0 for an
// attribute that is always written empty and read past.
struct Attribute
{
    const char *name;
    int column;
};

// What reading one list gave.
struct ListRead
{
    int rows = 0;    // rows read into the table, at most its capacity
    int surplus = 0; // rules of the file beyond the capacity
};

// Reads the rows of `list` into `table`, replacing all its rows: every child element in document
// order is a row, its fields taken by attribute name (the first of equal names counts, an absent
// attribute gives an empty field); nodes that are not elements (comments, text) are passed over.
// The rows after the last one read become new rows.
ListRead readList(const pugi::xml_node &list, RuleTable &table, std::span<const Attribute> attributes);

// Appends the list element `listName` to `root` with one row element per rule of `table`.
void writeList(pugi::xml_node &root, const char *listName, const RuleTable &table,
               std::span<const Attribute> attributes);

// One list of a rules file: its element name and the attributes of its rows.
struct ListSpec
{
    const char *name;
    std::span<const Attribute> attributes;
};

// Loads the two lists of `file` into `first` and `second`. A missing file loads nothing; a file that
// is not well-formed or lacks either list throws Error before either table changes.
[[nodiscard]] RulesLoad loadLists(const QString &file, const std::array<ListSpec, 2> &lists, RuleTable &first,
                                  RuleTable &second);

// Writes `file` atomically: the root `rootName`, the program's version comment after it, and the two
// lists from `first` and `second` in order.
void saveLists(const QString &file, const char *rootName, const std::array<ListSpec, 2> &lists, const RuleTable &first,
               const RuleTable &second);

// The two tables of one rules file (uplink and downlink rules, read and write requests): loaded
// together, saved together, and never saved over a file whose last load failed.
class TablePair
{
public:
    // `rootName` and `lists` name the file's elements; `what` ("rules", "requests") names its rows
    // in the message of a refused save.
    TablePair(const char *rootName, const std::array<ListSpec, 2> &lists, const char *what, RuleTable &first,
              RuleTable &second);

    // Forgets a failed load and gives both tables `capacity` rows, every one a new row.
    void reopen(int capacity);

    // Loads as loadLists() does; when the file cannot be loaded, it is noted before the error is
    // thrown on, and save() refuses to write until the next reopen().
    [[nodiscard]] RulesLoad load(const QString &file);

    // Saves as saveLists() does; after a failed load throws Error naming the file that could not be
    // read, and writes nothing.
    void save(const QString &file) const;

private:
    const char *m_rootName;
    std::array<ListSpec, 2> m_lists;
    const char *m_what;
    RuleTable &m_first;
    RuleTable &m_second;
    QString m_failedFile; // the file whose load failed since the last reopen()
};

} // namespace rulefile
} // namespace ordalis
