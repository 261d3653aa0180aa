#include "RuleFile.h"

#include "Error.h"
#include "RuleTable.h"
#include "RuleText.h"
#include "Xml.h"

#include <QDir>

#include <cstring>
#include <vector>

namespace ordalis::rulefile {

using namespace Qt::StringLiterals;

namespace {

QString textOf(const char *value)
{
    if (!*value) {
        return {};
    }
    // The flags are by far the most frequent texts: literals cost neither memory nor counting.
    if (value[1] == '\0') {
        if (value[0] == 'Y') {
            return u"Y"_s;
        }
        if (value[0] == 'N') {
            return u"N"_s;
        }
    }
    return QString::fromUtf8(value);
}

} // namespace

ListRows readList(const pugi::xml_node &root, const char *listName, const RuleTable &table,
                  std::span<const Attribute> attributes, const QString &file)
{
    const pugi::xml_node list = root.child(listName);
    if (!list) {
        throw Error(u"The file %1 has no element %2 under its root element"_s.arg(QDir::toNativeSeparators(file),
                                                                                  QString::fromUtf8(listName)));
    }
    const int capacity = table.capacity();
    const int fieldCount = table.dataColumnCount();
    const char *keyName = nullptr;
    for (const Attribute &attribute : attributes) {
        if (attribute.column == table.keyColumn()) {
            keyName = attribute.name;
        }
    }
    ListRows result;
    result.cells.resize(qsizetype(capacity) * fieldCount);
    // Neighbouring rows mostly repeat their flags, types and times: a field equal to the same field
    // of the row before shares its text instead of converting it again.
    std::vector<const char *> previousRaw(attributes.size(), "");
    std::vector<QString> previousText(attributes.size());
    bool inRules = true; // every row read so far has its key field
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (result.rows < capacity) {
            QString *fields = result.cells.data() + qsizetype(result.rows) * fieldCount;
            pugi::xml_attribute hint = node.first_attribute();
            for (std::size_t i = 0; i < attributes.size(); ++i) {
                const Attribute &attribute = attributes[i];
                if (attribute.column <= 0) {
                    continue;
                }
                const pugi::xml_attribute found = node.attribute(attribute.name, hint);
                if (!found) {
                    continue;
                }
                const char *raw = found.value();
                if (std::strcmp(raw, previousRaw[i]) != 0) {
                    previousRaw[i] = raw;
                    previousText[i] = textOf(raw);
                }
                fields[attribute.column - 1] = previousText[i];
            }
            if (isBlank(fields[table.keyColumn() - 1])) {
                inRules = false;
            }
            ++result.rows;
            continue;
        }
        // Beyond the table: count the rules that would not fit, up to the end of the rules.
        if (!inRules || isBlank(textOf(node.attribute(keyName).value()))) {
            break;
        }
        ++result.surplus;
    }
    return result;
}

void writeList(pugi::xml_node &root, const char *listName, const RuleTable &table,
               std::span<const Attribute> attributes)
{
    pugi::xml_node list = root.append_child(listName);
    const int rules = table.ruleCount();
    for (int r = 0; r < rules; ++r) {
        pugi::xml_node row = list.append_child("row");
        for (const Attribute &attribute : attributes) {
            const QString value = attribute.column > 0 ? table.field(r, attribute.column) : QString();
            row.append_attribute(attribute.name).set_value(xml::toUtf8(value).c_str());
        }
    }
}

} // namespace ordalis::rulefile
