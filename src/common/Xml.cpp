#include "Xml.h"

#include "AtomicFile.h"
#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

} // namespace

void parse(pugi::xml_document &doc, const QByteArray &content, const QString &name)
{
    doc.reset();
    const pugi::xml_parse_result result =
        doc.load_buffer(content.constData(), static_cast<size_t>(content.size()), kParseOptions, pugi::encoding_auto);
    if (!result) {
        const auto [line, column] = lineAndColumn(content, result.offset);
        doc.reset();
        throw Error(u"The file %1 is not valid XML (line %2, column %3): %4"_s.arg(
            QDir::toNativeSeparators(name), QString::number(line), QString::number(column),
            QString::fromUtf8(result.description())));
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
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace_own(buffer, static_cast<size_t>(size), kParseOptions, pugi::encoding_auto);
    if (!result) {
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
