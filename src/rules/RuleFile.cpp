#include "rules/RuleFile.h"

#include "base/ProductVersion.h"
#include "common/Error.h"
#include "common/Xml.h"
#include "rules/RuleTable.h"
#include "rules/RuleText.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ordalis::rulefile {

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t kMaxAttributes = 64;

const QString &yesText()
{
    static const QString text = u"Y"_s;
    return text;
}

const QString &noText()
{
    static const QString text = u"N"_s;
    return text;
}

// The text of one attribute in the row read before, to be shared by the next row when equal.
struct Previous
{
    const char *raw = nullptr; // nothing before the first row
    qsizetype size = 0;
    const QString *cell = nullptr;
};

// Writes the file text `raw` (UTF-8) into `cell`, with as little work as the text allows: a cell
// that already holds the text (as after reopening an unchanged file) is left as it is, a text that
// repeats the same attribute of the row before is shared, an ASCII text goes into the cell's own
// buffer when it has one large enough, and only the rest allocates (ASCII without UTF-8 decoding).
void setText(QString &cell, const char *raw, Previous &previous)
{
    const QString *const source = previous.cell;
    const char16_t *held = reinterpret_cast<const char16_t *>(cell.constData());
    const qsizetype heldSize = cell.size();
    // The cell already holding the text is the usual case when a file is opened again; one
    // character (a flag, a small number) is the most frequent text.
    if (heldSize == 1 && raw[0] != 0 && raw[1] == 0 && held[0] == static_cast<unsigned char>(raw[0]) &&
        static_cast<unsigned char>(raw[0]) < 0x80) {
        previous = Previous{raw, 1, &cell};
        return;
    }
    qsizetype size = 0;
    unsigned bits = 0;
    while (size < heldSize && raw[size] != 0 && held[size] == static_cast<unsigned char>(raw[size])) {
        bits |= static_cast<unsigned char>(raw[size]);
        ++size;
    }
    if (raw[size] == 0 && size == heldSize && bits < 0x80) {
        previous = Previous{raw, size, &cell};
        if (size == 0 && !cell.isNull()) {
            cell = QString();
        }
        return;
    }
    bool sameAsPrevious = previous.raw != nullptr && size <= previous.size &&
                          std::char_traits<char>::compare(raw, previous.raw, std::size_t(size)) == 0;
    for (;; ++size) {
        const unsigned char c = static_cast<unsigned char>(raw[size]);
        if (c == 0) {
            break;
        }
        bits |= c;
        sameAsPrevious = sameAsPrevious && size < previous.size && previous.raw[size] == static_cast<char>(c);
    }
    const bool ascii = bits < 0x80;
    sameAsPrevious = sameAsPrevious && size == previous.size;
    previous = Previous{raw, size, &cell};
    if (sameAsPrevious) {
        cell = *source;
        return;
    }
    // The flags are by far the most frequent texts: literals cost neither memory nor counting.
    if (size == 1 && (raw[0] == 'Y' || raw[0] == 'N')) {
        cell = raw[0] == 'Y' ? yesText() : noText();
        return;
    }
    if (ascii && cell.isDetached() && cell.capacity() >= size) {
        cell.resize(size);
        char16_t *out = reinterpret_cast<char16_t *>(cell.data());
        for (qsizetype i = 0; i < size; ++i) {
            out[i] = static_cast<unsigned char>(raw[i]);
        }
        return;
    }
    // ASCII reads the same as Latin-1, which is widened without decoding.
    cell = ascii ? QString::fromLatin1(raw, size) : QString::fromUtf8(raw, size);
}

// isBlank() of the text that the UTF-8 bytes `raw` give: the characters trimmed are all ASCII, and
// every byte of any other character is 0x80 or above.
inline bool isBlankUtf8(const char *raw)
{
    for (; *raw != 0; ++raw) {
        if (static_cast<unsigned char>(*raw) > 0x20) {
            return false;
        }
    }
    return true;
}

// Ends the loading of a table however the reading ends.
class LoadingScope
{
public:
    explicit LoadingScope(RuleTable &table) : m_table(table), m_cells(table.beginLoading()) {}
    ~LoadingScope() { m_table.endLoading(rows); }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

    [[nodiscard]] QString *cells() const { return m_cells; }
    int rows = 0;

private:
    RuleTable &m_table;
    QString *m_cells;
};

} // namespace

ListRead readList(const pugi::xml_node &list, RuleTable &table, std::span<const Attribute> attributes)
{
    Q_ASSERT(attributes.size() <= kMaxAttributes);
    const std::size_t count = std::min(attributes.size(), kMaxAttributes);
    const int capacity = table.capacity();
    const qsizetype width = table.dataColumnCount();
    const char *keyName = "";
    std::size_t keySlot = count;
    std::uint64_t wanted = 0; // the attributes that hold a field
    std::vector<bool> filled(std::size_t(width), false);
    for (std::size_t i = 0; i < count; ++i) {
        if (attributes[i].column > 0) {
            wanted |= std::uint64_t(1) << i;
            filled[std::size_t(attributes[i].column - 1)] = true;
        }
        if (attributes[i].column == table.keyColumn() && keySlot == count) {
            keyName = attributes[i].name;
            keySlot = i;
        }
    }
    std::vector<qsizetype> unfilled; // fields no attribute holds: always empty
    for (qsizetype c = 0; c < width; ++c) {
        if (!filled[std::size_t(c)]) {
            unfilled.push_back(c);
        }
    }
    // Neighbouring rows mostly repeat their flags, types and times: a field equal to the same field
    // of the row before shares its text instead of converting it again.
    std::array<Previous, kMaxAttributes> previous{};

    ListRead result;
    LoadingScope loading(table);
    bool inRules = true; // every row read so far has its key field
    for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (loading.rows < capacity) {
            QString *fields = loading.cells() + qsizetype(loading.rows) * width;
            std::uint64_t seen = 0;
            bool keyBlank = true; // an absent key field is empty
            // One walk over the row's attributes in file order; the first of a repeated name counts.
            xml::forEachSlotAttribute(
                node, count, [attributes](std::size_t slot) { return attributes[slot].name; },
                [&](std::size_t slot, const pugi::xml_attribute &attribute) {
                    const std::uint64_t bit = std::uint64_t(1) << slot;
                    if ((seen & bit) != 0 || (wanted & bit) == 0) {
                        return;
                    }
                    seen |= bit;
                    const char *raw = attribute.value();
                    setText(fields[attributes[slot].column - 1], raw, previous[slot]);
                    if (slot == keySlot) {
                        keyBlank = isBlankUtf8(raw);
                    }
                });
            if (const std::uint64_t missing = wanted & ~seen) {
                for (std::size_t i = 0; i < count; ++i) {
                    if ((missing & (std::uint64_t(1) << i)) != 0) {
                        fields[attributes[i].column - 1] = QString();
                    }
                }
            }
            for (const qsizetype c : unfilled) {
                fields[c] = QString();
            }
            if (keyBlank) {
                inRules = false;
            }
            ++loading.rows;
            continue;
        }
        // Beyond the table: count the rules that would not fit, up to the end of the rules.
        if (!inRules || isBlankUtf8(node.attribute(keyName).value())) {
            break;
        }
        ++result.surplus;
    }
    result.rows = loading.rows;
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

RulesLoad loadLists(const QString &file, const std::array<ListSpec, 2> &lists, RuleTable &first, RuleTable &second)
{
    RulesLoad result;
    pugi::xml_document doc;
    if (!xml::load(doc, file)) {
        return result;
    }
    const pugi::xml_node root = xml::root(doc);
    // Both lists must be there before either table changes.
    const pugi::xml_node firstList = xml::requiredChild(root, lists[0].name, file);
    const pugi::xml_node secondList = xml::requiredChild(root, lists[1].name, file);
    result.surplus = readList(firstList, first, lists[0].attributes).surplus +
                     readList(secondList, second, lists[1].attributes).surplus;
    result.found = true;
    return result;
}

void saveLists(const QString &file, const char *rootName, const std::array<ListSpec, 2> &lists, const RuleTable &first,
               const RuleTable &second)
{
    pugi::xml_document doc;
    pugi::xml_node root = xml::reset(doc, rootName, VersionComment);
    writeList(root, lists[0].name, first, lists[0].attributes);
    writeList(root, lists[1].name, second, lists[1].attributes);
    xml::save(doc, file);
}

TablePair::TablePair(const char *rootName, const std::array<ListSpec, 2> &lists, const char *what, RuleTable &first,
                     RuleTable &second)
    : m_rootName(rootName), m_lists(lists), m_what(what), m_first(first), m_second(second)
{
}

void TablePair::reopen(int capacity)
{
    m_failedFile.clear();
    m_first.setCapacity(capacity);
    m_second.setCapacity(capacity);
}

RulesLoad TablePair::load(const QString &file)
{
    try {
        return loadLists(file, m_lists, m_first, m_second);
    } catch (const Error &) {
        m_failedFile = file;
        throw;
    }
}

void TablePair::save(const QString &file) const
{
    if (!m_failedFile.isEmpty()) {
        throw Error(u"The %1 of %2 could not be loaded, so the file %3 is not written"_s.arg(
            QString::fromLatin1(m_what), QDir::toNativeSeparators(m_failedFile), QDir::toNativeSeparators(file)));
    }
    saveLists(file, m_rootName, m_lists, m_first, m_second);
}

} // namespace ordalis::rulefile
