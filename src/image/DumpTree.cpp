/*
 * Builds an ordered tree of named items and prints it. Each item is a plain value, a group that
 * owns exactly one child tree, or a list that owns one child tree per record. add and group always
 * push a new item, while append and list reuse an existing list of the same name. toJson turns the
 * tree into nested JSON objects and arrays. toText prints each value as its own line, indents
 * groups, and prints each list record on one line through inlineText.
 */
#include "image/DumpTree.h"

#include <QJsonArray>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Numbers print as whole numbers through toInteger, so 900.0 gives "900". Bools print as "yes" or
// "no". Arrays, objects, null and undefined give an empty text.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? u"yes"_s : u"no"_s;
    case QJsonValue::Double:
        return QString::number(value.toInteger());
    case QJsonValue::String:
        return value.toString();
    default:
        return QString();
    }
}

} // namespace

DumpTree::DumpTree() = default;
DumpTree::~DumpTree() = default;
DumpTree::DumpTree(DumpTree &&) noexcept = default;
DumpTree &DumpTree::operator=(DumpTree &&) noexcept = default;

// The match needs both name and kind, so a value and a list may share a name. The returned
// reference points into m_items and is only good until the next item is pushed.
DumpTree::Item &DumpTree::item(const QString &name, Kind kind)
{
    for (Item &existing : m_items) {
        if (existing.name == name && existing.kind == kind) {
            return existing;
        }
    }
    m_items.push_back(Item{name, kind, QJsonValue(), {}});
    return m_items.back();
}

void DumpTree::add(const QString &name, const QJsonValue &value)
{
    m_items.push_back(Item{name, Kind::Value, value, {}});
}

// A group always gets a new item holding exactly one child, which toJson and appendText read
// through children.front(). The child tree lives on the heap behind a unique_ptr, so the returned
// reference stays valid as m_items grows.
DumpTree &DumpTree::group(const QString &name)
{
    m_items.push_back(Item{name, Kind::Group, QJsonValue(), {}});
    m_items.back().children.push_back(std::make_unique<DumpTree>());
    return *m_items.back().children.back();
}

// Each call adds one record at the end of the list, and the list keeps the position of its first
// creation.
DumpTree &DumpTree::append(const QString &name)
{
    Item &list = item(name, Kind::List);
    list.children.push_back(std::make_unique<DumpTree>());
    return *list.children.back();
}

// Without this, a list that receives no records would be absent; with it, the list prints as
// "name: 0" and as [] in JSON.
void DumpTree::list(const QString &name)
{
    (void)item(name, Kind::List);
}

// Looks only at plain values on this level and returns the first match. Groups and lists of that
// name are not found.
QJsonValue DumpTree::value(const QString &name) const
{
    for (const Item &i : m_items) {
        if (i.name == name && i.kind == Kind::Value) {
            return i.value;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// QJsonObject keeps its keys sorted, so the order of addition survives only in the text form. A
// later item of the same name replaces an earlier one.
QJsonObject DumpTree::toJson() const
{
    QJsonObject object;
    for (const Item &i : m_items) {
        switch (i.kind) {
        case Kind::Value:
            object.insert(i.name, i.value);
            break;
        case Kind::Group:
            object.insert(i.name, i.children.front()->toJson());
            break;
        case Kind::List: {
            QJsonArray array;
            for (const auto &child : i.children) {
                array.append(child->toJson());
            }
            object.insert(i.name, array);
            break;
        }
        }
    }
    return object;
}

// Only the plain values of a record appear here; its groups and lists are left out. For example,
// a=1 and flag=true give "a=1 flag=yes".
QString DumpTree::inlineText() const
{
    QStringList parts;
    for (const Item &i : m_items) {
        if (i.kind == Kind::Value) {
            parts.append(i.name + u'=' + valueText(i.value));
        }
    }
    return parts.join(u' ');
}

// Each group level indents two more spaces. A list prints its record count, then one "  - " line
// per record at the list's own padding.
void DumpTree::appendText(QString &out, int indent) const
{
    const QString pad(indent, u' ');
    for (const Item &i : m_items) {
        switch (i.kind) {
        case Kind::Value:
            out += pad + i.name + u": "_s + valueText(i.value) + u'\n';
            break;
        case Kind::Group:
            out += pad + i.name + u":\n"_s;
            i.children.front()->appendText(out, indent + 2);
            break;
        case Kind::List:
            out += pad + i.name + u": "_s + QString::number(i.children.size()) + u'\n';
            for (const auto &child : i.children) {
                out += pad + u"  - "_s + child->inlineText() + u'\n';
            }
            break;
        }
    }
}

QString DumpTree::toText() const
{
    QString out;
    appendText(out, 0);
    return out;
}

} // namespace ordalis
