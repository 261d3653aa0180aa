#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <vector>

namespace ordalis {

// Named values in the order they were added, with nested groups and lists of records; printed
// as indented text for a terminal or as JSON for other programs.
class DumpTree
{
public:
    DumpTree();
    ~DumpTree();
    DumpTree(DumpTree &&) noexcept;
    DumpTree &operator=(DumpTree &&) noexcept;

    // Adds a plain value.
    void add(const QString &name, const QJsonValue &value);

    // Adds a named group and returns it for filling.
    DumpTree &group(const QString &name);

    // Adds a record to the list `name` (created empty by the first call or by `list`) and returns it.
    DumpTree &append(const QString &name);

    // Adds the list `name` even when it stays empty.
    void list(const QString &name);

    // The plain value `name` of this level, or an undefined value.
    [[nodiscard]] QJsonValue value(const QString &name) const;

    [[nodiscard]] QJsonObject toJson() const;

    // One "name: value" line per value, groups indented; the records of a list on one line each.
    [[nodiscard]] QString toText() const;

private:
    enum class Kind
    {
        Value,
        Group,
        List
    };
    struct Item
    {
        QString name;
        Kind kind = Kind::Value;
        QJsonValue value;
        std::vector<std::unique_ptr<DumpTree>> children;
    };

    Item &item(const QString &name, Kind kind);
    void appendText(QString &out, int indent) const;
    [[nodiscard]] QString inlineText() const;

    std::vector<Item> m_items;
};

} // namespace ordalis
