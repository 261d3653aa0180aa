#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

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

// The rows of one list element as read from the file.
struct ListRows
{
    QVector<QString> cells; // the fields of `rows` rows, row by row, sized for the table's capacity
    int rows = 0;           // rows read, at most the table's capacity
    int surplus = 0;        // rules of the file beyond the capacity
};

// Reads the list element `listName` under `root`: every child element in document order is a row,
// its fields taken by attribute name (an absent attribute gives an empty field); nodes that are not
// elements (comments, text) are passed over. Throws Error naming `file` when the list is missing.
[[nodiscard]] ListRows readList(const pugi::xml_node &root, const char *listName, const RuleTable &table,
                                std::span<const Attribute> attributes, const QString &file);

// Appends the list element `listName` to `root` with one row element per rule of `table`.
void writeList(pugi::xml_node &root, const char *listName, const RuleTable &table,
               std::span<const Attribute> attributes);

} // namespace rulefile
} // namespace ordalis
