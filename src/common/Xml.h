#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace ordalis::xml {

// Loads `path` into `doc`, keeping declarations, comments and processing instructions as nodes so
// that the first top-level node is what the file really starts with.
// Returns false when the file does not exist; throws Error when it cannot be read or is not
// well-formed XML (the message names the file, line, column and the parser's reason).
[[nodiscard]] bool load(pugi::xml_document &doc, const QString &path);

// Parses XML held in memory; `name` stands for the file in error messages. Throws Error.
void parse(pugi::xml_document &doc, const QByteArray &content, const QString &name);

// The document's first top-level node, whatever it is: a file that starts with a declaration or
// comment has no usable root, and every element below it then reads as missing.
[[nodiscard]] pugi::xml_node root(const pugi::xml_document &doc);

// All the text inside an element (its text pieces joined, comments left out); empty for a missing element.
[[nodiscard]] QString text(const pugi::xml_node &node);

// The text of the child element `name` of `parent`, or nothing when that child is missing.
[[nodiscard]] std::optional<QString> childText(const pugi::xml_node &parent, const char *name);

// The child element `name` of `parent`, which the file's format requires. Throws Error naming `file`
// and the element when it is missing.
[[nodiscard]] pugi::xml_node requiredChild(const pugi::xml_node &parent, const char *name, const QString &file);

// An attribute's value; empty for a missing attribute.
[[nodiscard]] QString attribute(const pugi::xml_node &node, const char *name);

// An attribute's value, or nothing when the attribute is missing.
[[nodiscard]] std::optional<QString> optionalAttribute(const pugi::xml_node &node, const char *name);

// Converts between QString and the UTF-8 that pugixml holds.
[[nodiscard]] QString fromUtf8(const char *text);
[[nodiscard]] std::string toUtf8(const QString &text);

// Removes every top-level node, adds the root element and, when `comment` is not empty, the
// document-level comment after it. Returns the root element.
pugi::xml_node reset(pugi::xml_document &doc, const char *rootName, const char *comment = nullptr);

// Adds the child element `name` holding `value` as its text (an empty element when empty).
pugi::xml_node appendTextElement(pugi::xml_node &parent, const char *name, const QString &value);

// The document as this program writes its files: UTF-8, no declaration, no indentation.
[[nodiscard]] QByteArray serialize(const pugi::xml_document &doc);

// Writes the document to `path` atomically in the program's layout. Throws Error.
void save(const pugi::xml_document &doc, const QString &path);

// Walks the attributes of `element` once, in file order, and calls `visit(slot, attribute)` for each
// whose name is `nameOf(slot)` of a slot below `count`. Rows written by this program hold their
// attributes in slot order, so the search for a name starts at the slot after the last match and a
// row costs about one comparison per attribute.
template <typename NameOf, typename Visit>
void forEachSlotAttribute(const pugi::xml_node &element, std::size_t count, NameOf nameOf, Visit visit)
{
    std::size_t expected = 0;
    for (pugi::xml_attribute attribute = element.first_attribute();; attribute = attribute.next_attribute()) {
        const char *name = attribute.name();
        // The end of the list gives the empty name, which no attribute read from a file has.
        if (*name == 0 && !attribute) {
            return;
        }
        std::size_t i = expected < count ? expected : 0;
        for (std::size_t k = 0; k < count; ++k) {
            // Names are short: comparing them here beats a call per name.
            const char *a = nameOf(i);
            const char *b = name;
            while (*a == *b && *a != 0) {
                ++a;
                ++b;
            }
            if (*a == *b) {
                visit(i, attribute);
                expected = i + 1;
                break;
            }
            if (++i == count) {
                i = 0;
            }
        }
    }
}

} // namespace ordalis::xml
