#pragma once

#include "rules/RulesLoad.h"

#include <QString>

#include <array>
#include <span>

#include <pugixml.hpp>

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
void saveLists(const QString &file, const char *rootName, const std::array<ListSpec, 2> &lists,
               const RuleTable &first, const RuleTable &second);

// Loads as loadLists() does; when the file cannot be loaded, `failedFile` is set to it before the
// error is thrown on, so that saveListsUnlessFailed() never overwrites what could not be read.
[[nodiscard]] RulesLoad loadListsNoting(const QString &file, const std::array<ListSpec, 2> &lists, RuleTable &first,
                                        RuleTable &second, QString &failedFile);

// Saves as saveLists() does, unless `failedFile` is set: then throws Error naming it and what it
// holds (`what`: "rules", "requests") and writes nothing.
void saveListsUnlessFailed(const QString &file, const char *rootName, const std::array<ListSpec, 2> &lists,
                           const RuleTable &first, const RuleTable &second, const QString &failedFile,
                           const char *what);

} // namespace rulefile
} // namespace ordalis
