#include "common/Xml.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/InputFile.h"

#include <QDir>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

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
    Fault() = default;
    Fault(std::ptrdiff_t at, const char *why, std::string_view what = {}) : offset(at), reason(why), subject(what) {}

    std::ptrdiff_t offset = -1;
    const char *reason = nullptr;
    std::string_view subject; // fills the reason's "%1"
};

// The offset of the first byte sequence that is not UTF-8, or -1.
std::ptrdiff_t firstInvalidUtf8(const unsigned char *data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        // Plain ASCII, sixteen or eight bytes at a time.
#if defined(__SSE2__) || defined(_M_X64)
        if (i + 16 <= size &&
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i))) == 0) {
            i += 16;
            continue;
        }
#endif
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

// The end of the DOCTYPE that starts at `p`, its internal subset skipped with the quoted texts and
// comments in it.
const char *doctypeEnd(const char *p, const char *end)
{
    bool subset = false;
    while (p < end) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            const void *close = std::memchr(p + 1, c, static_cast<std::size_t>(end - p - 1));
            p = close ? static_cast<const char *>(close) + 1 : end;
        } else if (subset && c == '<' && end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            p = std::search(p + 4, end, "-->", "-->" + 3);
            p = p == end ? end : p + 3;
        } else if (c == '[') {
            subset = true;
            ++p;
        } else if (c == ']') {
            subset = false;
            ++p;
        } else if (c == '>' && !subset) {
            return p + 1;
        } else {
            ++p;
        }
    }
    return end;
}

// A small set of the attribute names of one element: a 128-bit mask of name hashes answers nearly
// every lookup, and only a hash seen before costs a comparison of names.
class AttributeNames
{
public:
    void clear()
    {
        m_mask[0] = 0;
        m_mask[1] = 0;
        m_count = 0;
    }

    // Adds `name`; false when the element already has it.
    bool add(const char *name, std::size_t length)
    {
        const unsigned hash = static_cast<unsigned>(length) * 7u + static_cast<unsigned char>(name[0]) +
                              static_cast<unsigned char>(name[length - 1]) * 3u +
                              static_cast<unsigned char>(name[length / 2]) * 5u;
        std::uint64_t &mask = m_mask[(hash >> 6) & 1u];
        const std::uint64_t bit = std::uint64_t(1) << (hash & 63u);
        if (mask & bit) {
            for (std::size_t i = 0; i < m_count; ++i) {
                const std::string_view seen = m_names[i];
                if (seen.size() == length && std::memcmp(seen.data(), name, length) == 0) {
                    return false;
                }
            }
        }
        mask |= bit;
        if (m_count == m_names.size()) {
            m_names.resize(m_names.size() * 2);
        }
        m_names[m_count++] = std::string_view(name, length);
        return true;
    }

private:
    std::uint64_t m_mask[2] = {};
    std::size_t m_count = 0;
    std::vector<std::string_view> m_names = std::vector<std::string_view>(32);
};

// The bytes that end a name in a start tag: a blank (or any control character), "=", ">" and "/".
constexpr std::array<bool, 256> kNameEnds = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c <= 0x20; ++c) {
        table[c] = true;
    }
    table['='] = table['>'] = table['/'] = true;
    return table;
}();

// Names and values are a few to a few tens of bytes long: sixteen bytes tested at once where the
// processor has the instructions for it, else a plain loop (memchr spends more on starting than on
// such bytes). The scans of names and blanks need no bound: they run only in bytes whose last but
// blanks is the ">" that stops them.
#if defined(__SSE2__) || defined(_M_X64)
constexpr bool kSixteenAtOnce = true;

// The bits of the bytes of the 16 at `p` that `test` flags, the first byte lowest.
template <typename Test> unsigned flagged16(const char *p, Test test)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(test(bytes)));
}
#else
constexpr bool kSixteenAtOnce = false;
#endif

const char *nameEnd(const char *p, const char *end)
{
#if defined(__SSE2__) || defined(_M_X64)
    if constexpr (kSixteenAtOnce) {
        for (; end - p >= 16; p += 16) {
            const unsigned bits = flagged16(p, [](__m128i b) {
                const __m128i blank = _mm_cmpeq_epi8(_mm_max_epu8(b, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x20));
                return _mm_or_si128(_mm_or_si128(blank, _mm_cmpeq_epi8(b, _mm_set1_epi8('='))),
                                    _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('>')),
                                                 _mm_cmpeq_epi8(b, _mm_set1_epi8('/'))));
            });
            if (bits != 0) {
                return p + std::countr_zero(bits);
            }
        }
    }
#endif
    (void)end;
    while (!kNameEnds[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    return p;
}

// The closing `quote` of an attribute value, or the first "<" before it.
const char *valueStop(const char *p, const char *end, char quote)
{
#if defined(__SSE2__) || defined(_M_X64)
    if constexpr (kSixteenAtOnce) {
        for (; end - p >= 16; p += 16) {
            const unsigned bits = flagged16(p, [quote](__m128i b) {
                return _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(quote)), _mm_cmpeq_epi8(b, _mm_set1_epi8('<')));
            });
            if (bits != 0) {
                return p + std::countr_zero(bits);
            }
        }
    }
#endif
    while (p < end && *p != quote && *p != '<') {
        ++p;
    }
    return p;
}

const char *skipBlanks(const char *p)
{
    // Most calls find no blank at all.
    while (static_cast<unsigned char>(*p) <= ' ' && isXmlSpace(*p)) {
        ++p;
    }
    return p;
}

// The first attribute that XML forbids and pugixml keeps: a second attribute of the same name in one
// element, or a "<" in an attribute value. Markup the scan does not understand is left to the parser,
// which refuses it.
Fault firstAttributeFault(const char *data, std::size_t size)
{
    const char *const end = data + size;
    const auto startsWith = [end](const char *p, std::string_view prefix) {
        return static_cast<std::size_t>(end - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
    };
    const auto after = [end](const char *from, std::string_view closing) {
        const char *found = std::search(from, end, closing.begin(), closing.end());
        return found == end ? end : found + closing.size();
    };
    // The bound the scans of names and blanks rely on.
    const char *last = end;
    while (last > data && isXmlSpace(last[-1])) {
        --last;
    }
    if (last == data || last[-1] != '>') {
        return {};
    }
    AttributeNames names;
    const char *p = data;
    while (p < end) {
        const void *open = std::memchr(p, '<', static_cast<std::size_t>(end - p));
        if (!open) {
            break;
        }
        p = static_cast<const char *>(open);
        if (p + 1 >= end) {
            break;
        }
        const char kind = p[1];
        if (kind == '!') {
            if (startsWith(p, "<!--")) {
                p = after(p + 4, "-->");
            } else if (startsWith(p, "<![CDATA[")) {
                p = after(p + 9, "]]>");
            } else if (startsWith(p, "<!DOCTYPE")) {
                p = doctypeEnd(p + 9, end);
            } else {
                p += 2;
            }
            continue;
        }
        if (kind == '?') {
            p = after(p + 2, "?>");
            continue;
        }
        if (kind == '/') {
            p += 2;
            continue;
        }
        // A start tag: its name, then name="value" pairs up to ">" or "/>".
        const char *q = nameEnd(p + 1, end);
        names.clear();
        for (;;) {
            q = skipBlanks(q);
            if (*q == '>' || *q == '/' || *q == '=' || *q == '<') {
                break; // the end of the tag, or markup for the parser to refuse
            }
            const char *name = q;
            q = nameEnd(q, end);
            const std::size_t length = static_cast<std::size_t>(q - name);
            q = skipBlanks(q);
            if (*q != '=') {
                break;
            }
            q = skipBlanks(q + 1);
            if (*q != '"' && *q != '\'') {
                break;
            }
            const char quote = *q;
            if (!names.add(name, length)) {
                return {name - data, "a second attribute %1 in the same element", std::string_view(name, length)};
            }
            q = valueStop(q + 1, end, quote);
            if (q >= end) {
                break;
            }
            if (*q == '<') {
                return {q - data, "a \"<\" in the value of the attribute %1 (write it as &lt;)",
                        std::string_view(name, length)};
            }
            ++q;
        }
        p = q;
    }
    return {};
}

// Checks on the raw bytes, before the parser changes them: text before the first tag or after the last
// one (pugixml drops it silently), a bare "&" or an unknown entity (pugixml keeps it as text), a repeated
// attribute or a "<" in an attribute value (pugixml keeps both), and, in a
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
    if (const Fault attribute = firstAttributeFault(data, size); attribute.reason) {
        return attribute;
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
        QString reason = QString::fromUtf8(fault.reason);
        if (!fault.subject.empty()) {
            reason = reason.arg(QString::fromUtf8(fault.subject.data(), static_cast<qsizetype>(fault.subject.size())));
        }
        throwNotXml(name, content, fault.offset, reason);
    }
}

bool load(pugi::xml_document &doc, const QString &path)
{
    doc.reset();
    const InputFile file(path);
    if (!file.exists()) {
        return false;
    }
    // Read straight into a buffer that the document takes over and parses in place: one copy of the
    // file instead of three.
    const qint64 size = file.size();
    const auto deallocate = [](void *memory) { pugi::get_memory_deallocation_function()(memory); };
    std::unique_ptr<void, decltype(deallocate)> buffer(
        pugi::get_memory_allocation_function()(static_cast<size_t>(std::max<qint64>(size, 1))), deallocate);
    if (!buffer) {
        file.fail(u"not enough memory"_s);
    }
    file.read(static_cast<char *>(buffer.get()));
    std::ptrdiff_t utf8Fault = -1;
    const Fault raw = rawFault(static_cast<const char *>(buffer.get()), static_cast<std::size_t>(size), utf8Fault);
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace_own(buffer.release(), static_cast<size_t>(size), kParseOptions, pugi::encoding_auto);
    if (!result || faultAfterParse(doc, result, raw, utf8Fault).reason) {
        // In-place parsing has changed the buffer; read the file again to say where the fault is.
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
    // A walk in document order without recursion, so that no nesting of a file can exhaust the stack.
    std::string all;
    for (pugi::xml_node child = first; child;) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            all += child.value();
        } else if (child.type() == pugi::node_element && child.first_child()) {
            child = child.first_child();
            continue;
        }
        while (!child.next_sibling()) {
            child = child.parent();
            if (child == node) {
                return QString::fromStdString(all);
            }
        }
        child = child.next_sibling();
    }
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
    if (child) {
        return child;
    }
    // A file whose first node is not its element: say what it starts with, since "no element" would
    // send the reader looking for a list that is there.
    const char *start = nullptr;
    switch (parent.type()) {
    case pugi::node_declaration:
        start = "an XML declaration";
        break;
    case pugi::node_comment:
        start = "a comment";
        break;
    case pugi::node_doctype:
        start = "a DOCTYPE";
        break;
    case pugi::node_pi:
        start = "a processing instruction";
        break;
    default:
        break;
    }
    if (start) {
        throw Error(u"The file %1 starts with %2, not with the element that holds %3"_s.arg(
            QDir::toNativeSeparators(file), QString::fromUtf8(start), QString::fromUtf8(name)));
    }
    throw Error(u"The file %1 has no element %2 under its root element"_s.arg(QDir::toNativeSeparators(file),
                                                                              QString::fromUtf8(name)));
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
