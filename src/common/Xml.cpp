#include "common/Xml.h"

#include "common/AtomicFile.h"
#include "common/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace ordalis::xml {

using namespace Qt::StringLiterals;

namespace {

// Declarations, comments and processing instructions are kept as nodes so that the first top-level
// node is what the file really starts with; a text of blanks only is kept when it is all an element
// holds, so that a value typed as blanks reads back as it was written.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                                   pugi::parse_pi | pugi::parse_doctype | pugi::parse_ws_pcdata_single;

// Turns the parser's byte offset into a 1-based line and column.
std::pair<int, int> lineAndColumn(const QByteArray &content, std::ptrdiff_t offset)
{
    int line = 1;
    int column = 1;
    const auto end = std::min<qsizetype>(offset, content.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (content[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(content[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

// Where a file breaks the rules of XML in a way pugixml lets through, and why.
struct Fault
{
    std::ptrdiff_t offset = -1;
    const char *reason = nullptr;
};

// The offset of the first byte sequence that is not UTF-8, or -1.
std::ptrdiff_t firstInvalidUtf8(const unsigned char *data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        // Plain ASCII, eight bytes at a time.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t low = 0x80; // the least value each length may encode, against overlong forms
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = 0x10000;
        } else {
            return static_cast<std::ptrdiff_t>(i);
        }
        if (i + length > size) {
            return static_cast<std::ptrdiff_t>(i);
        }
        std::uint32_t code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80) {
                return static_cast<std::ptrdiff_t>(i);
            }
            code = code << 6 | (data[i + k] & 0x3F);
        }
        if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return static_cast<std::ptrdiff_t>(i);
        }
        i += length;
    }
    return -1;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// True when `text` (after an "&") starts a reference XML knows without a document type: a character
// reference or one of the five predefined entities, closed by ";".
bool isKnownReference(const char *text, const char *end)
{
    if (text < end && *text == '#') {
        ++text;
        const bool hex = text < end && *text == 'x';
        const char *digits = hex ? ++text : text;
        while (text < end && (std::isdigit(static_cast<unsigned char>(*text)) ||
                              (hex && std::isxdigit(static_cast<unsigned char>(*text))))) {
            ++text;
        }
        return text > digits && text < end && *text == ';';
    }
    for (const char *name : {"lt;", "gt;", "amp;", "apos;", "quot;"}) {
        const std::size_t length = std::strlen(name);
        if (static_cast<std::size_t>(end - text) >= length && std::memcmp(text, name, length) == 0) {
            return true;
        }
    }
    return false;
}

// The offset of the first "&" that starts no known reference outside comments, CDATA sections and
// processing instructions, or -1. A file with its own entity declarations is left to the parser.
std::ptrdiff_t firstBadAmpersand(const char *data, std::size_t size)
{
    const char *end = data + size;
    const char *amp = static_cast<const char *>(std::memchr(data, '&', size));
    while (amp && isKnownReference(amp + 1, end)) {
        amp = static_cast<const char *>(std::memchr(amp + 1, '&', static_cast<std::size_t>(end - amp - 1)));
    }
    if (!amp) {
        return -1;
    }
    // Rare: walk the file once to see which "&" stand in text or attributes.
    const auto skipTo = [end](const char *from, const char *closing) {
        const std::size_t length = std::strlen(closing);
        for (const char *p = from; p + length <= end; ++p) {
            if (std::memcmp(p, closing, length) == 0) {
                return p + length;
            }
        }
        return end;
    };
    const auto startsWith = [end](const char *p, const char *prefix) {
        const std::size_t length = std::strlen(prefix);
        return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, prefix, length) == 0;
    };
    for (const char *p = data; p < end;) {
        if (startsWith(p, "<!--")) {
            p = skipTo(p + 4, "-->");
        } else if (startsWith(p, "<![CDATA[")) {
            p = skipTo(p + 9, "]]>");
        } else if (startsWith(p, "<?")) {
            p = skipTo(p + 2, "?>");
        } else if (startsWith(p, "<!DOCTYPE")) {
            const char *close = skipTo(p, ">");
            if (std::memchr(p, '[', static_cast<std::size_t>(close - p))) {
                return -1;
            }
            p = close;
        } else if (*p == '&' && !isKnownReference(p + 1, end)) {
            return p - data;
        } else {
            ++p;
        }
    }
    return -1;
}

// Checks on the raw bytes, before the parser changes them: text before the first tag or after the last
// one (pugixml drops it silently), a bare "&" or an unknown entity (pugixml keeps it as text), and, in a
// UTF-8 file, bytes that are not UTF-8 (they would come back
// changed at the next save). `utf8Fault` receives the offset of the first invalid UTF-8 sequence, to be
// reported only when the parser reads the file as UTF-8.
Fault rawFault(const char *data, std::size_t size, std::ptrdiff_t &utf8Fault)
{
    utf8Fault = -1;
    // UTF-16 and UTF-32 files: left to the parser.
    if (size >= 2 && (data[0] == '\0' || data[1] == '\0' || static_cast<unsigned char>(data[0]) >= 0xFE)) {
        return {};
    }
    std::size_t begin = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        begin = 3;
    }
    while (begin < size && isXmlSpace(data[begin])) {
        ++begin;
    }
    if (begin < size && data[begin] != '<') {
        return {static_cast<std::ptrdiff_t>(begin), "text before the root element"};
    }
    std::size_t end = size;
    while (end > begin && isXmlSpace(data[end - 1])) {
        --end;
    }
    if (end > begin && data[end - 1] != '>') {
        std::size_t text = end;
        while (text > begin && data[text - 1] != '>') {
            --text;
        }
        while (text < end && isXmlSpace(data[text])) {
            ++text;
        }
        return {static_cast<std::ptrdiff_t>(text), "text after the root element"};
    }
    if (const std::ptrdiff_t amp = firstBadAmpersand(data, size); amp >= 0) {
        return {amp, "an \"&\" that starts no known reference (write it as &amp;)"};
    }
    utf8Fault = firstInvalidUtf8(reinterpret_cast<const unsigned char *>(data), size);
    return {};
}

// Checks on the parsed document: one root element at most.
Fault documentFault(const pugi::xml_document &doc)
{
    bool element = false;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (element) {
            return {node.offset_debug(), "a second root element"};
        }
        element = true;
    }
    return {};
}

[[noreturn]] void throwNotXml(const QString &name, const QByteArray &content, std::ptrdiff_t offset,
                              const QString &reason)
{
    if (offset < 0) {
        throw Error(u"The file %1 is not valid XML: %2"_s.arg(QDir::toNativeSeparators(name), reason));
    }
    const auto [line, column] = lineAndColumn(content, offset);
    throw Error(u"The file %1 is not valid XML (line %2, column %3): %4"_s.arg(
        QDir::toNativeSeparators(name), QString::number(line), QString::number(column), reason));
}

// The faults of a parsed file that pugixml let through, or nothing.
Fault faultAfterParse(const pugi::xml_document &doc, const pugi::xml_parse_result &result, const Fault &raw,
                      std::ptrdiff_t utf8Fault)
{
    if (raw.reason) {
        return raw;
    }
    if (utf8Fault >= 0 && result.encoding == pugi::encoding_utf8) {
        return {utf8Fault, "bytes that are not UTF-8"};
    }
    return documentFault(doc);
}

} // namespace

void parse(pugi::xml_document &doc, const QByteArray &content, const QString &name)
{
    doc.reset();
    std::ptrdiff_t utf8Fault = -1;
    const Fault raw = rawFault(content.constData(), static_cast<std::size_t>(content.size()), utf8Fault);
    const pugi::xml_parse_result result =
        doc.load_buffer(content.constData(), static_cast<size_t>(content.size()), kParseOptions, pugi::encoding_auto);
    if (!result) {
        doc.reset();
        throwNotXml(name, content, result.offset, QString::fromUtf8(result.description()));
    }
    if (const Fault fault = faultAfterParse(doc, result, raw, utf8Fault); fault.reason) {
        doc.reset();
        throwNotXml(name, content, fault.offset, QString::fromUtf8(fault.reason));
    }
}

bool load(pugi::xml_document &doc, const QString &path)
{
    doc.reset();
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        throw Error(u"Cannot read the file %1: %2"_s.arg(QDir::toNativeSeparators(path),
                                                          info.isDir() ? u"it is a folder"_s : file.errorString()));
    }
    // Read straight into a buffer that the document takes over and parses in place: one copy of the
    // file instead of three.
    const qint64 size = file.size();
    void *buffer = pugi::get_memory_allocation_function()(static_cast<size_t>(std::max<qint64>(size, 1)));
    if (!buffer) {
        throw Error(u"Cannot read the file %1: not enough memory"_s.arg(QDir::toNativeSeparators(path)));
    }
    if (file.read(static_cast<char *>(buffer), size) != size) {
        pugi::get_memory_deallocation_function()(buffer);
        throw Error(u"Cannot read the file %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    std::ptrdiff_t utf8Fault = -1;
    const Fault raw = rawFault(static_cast<const char *>(buffer), static_cast<std::size_t>(size), utf8Fault);
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace_own(buffer, static_cast<size_t>(size), kParseOptions, pugi::encoding_auto);
    if (!result || faultAfterParse(doc, result, raw, utf8Fault).reason) {
        // In-place parsing has changed the buffer; read the file again to say where the fault is.
        file.seek(0);
        parse(doc, file.readAll(), path);
    }
    return true;
}

pugi::xml_node root(const pugi::xml_document &doc)
{
    return doc.first_child();
}

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

namespace {
void appendText(const pugi::xml_node &node, std::string &out)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            appendText(child, out);
        }
    }
}
} // namespace

QString text(const pugi::xml_node &node)
{
    // An element's text is all the text inside it, as a document object model gives it: a comment
    // in the middle of a number must not cut the number short.
    const pugi::xml_node first = node.first_child();
    if (!first) {
        return {};
    }
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        return fromUtf8(first.value());
    }
    std::string all;
    appendText(node, all);
    return QString::fromStdString(all);
}

std::optional<QString> childText(const pugi::xml_node &parent, const char *name)
{
    const pugi::xml_node child = parent.child(name);
    if (!child) {
        return std::nullopt;
    }
    return text(child);
}

pugi::xml_node requiredChild(const pugi::xml_node &parent, const char *name, const QString &file)
{
    const pugi::xml_node child = parent.child(name);
    if (!child) {
        throw Error(u"The file %1 has no element %2 under its root element"_s.arg(QDir::toNativeSeparators(file),
                                                                                  QString::fromUtf8(name)));
    }
    return child;
}

QString attribute(const pugi::xml_node &node, const char *name)
{
    return fromUtf8(node.attribute(name).value());
}

std::optional<QString> optionalAttribute(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        return std::nullopt;
    }
    return fromUtf8(attr.value());
}

pugi::xml_node reset(pugi::xml_document &doc, const char *rootName, const char *comment)
{
    doc.reset();
    pugi::xml_node rootNode = doc.append_child(rootName);
    if (comment && *comment) {
        doc.append_child(pugi::node_comment).set_value(comment);
    }
    return rootNode;
}

pugi::xml_node appendTextElement(pugi::xml_node &parent, const char *name, const QString &value)
{
    pugi::xml_node element = parent.append_child(name);
    if (!value.isEmpty()) {
        element.append_child(pugi::node_pcdata).set_value(toUtf8(value).c_str());
    }
    return element;
}

QByteArray serialize(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string bytes = out.str();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void save(const pugi::xml_document &doc, const QString &path)
{
    writeFileAtomic(path, serialize(doc));
}

} // namespace ordalis::xml
