#include "common/Error.h"
#include "common/Xml.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {
QString writeTemp(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(u"f.xml"_s);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}
} // namespace

TEST(Xml, MissingFileIsNotAnError)
{
    QTemporaryDir dir;
    pugi::xml_document doc;
    EXPECT_FALSE(xml::load(doc, dir.filePath(u"none.xml"_s)));
}

TEST(Xml, ParseErrorNamesFileLineAndColumn)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, "<a>\n  <b>\n</a>");
    pugi::xml_document doc;
    try {
        (void)xml::load(doc, path);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(u"f.xml"_s)) << e.what();
        EXPECT_TRUE(e.message().contains(u"line 3"_s)) << e.what();
        EXPECT_TRUE(e.message().contains(u"column"_s)) << e.what();
    }
}

TEST(Xml, FirstTopLevelNodeIsTheRoot)
{
    pugi::xml_document doc;
    xml::parse(doc, "<?xml version=\"1.0\"?><r><x>1</x></r>", u"mem"_s);
    EXPECT_FALSE(xml::childText(xml::root(doc), "x").has_value());
    xml::parse(doc, "<!-- c --><r><x>1</x></r>", u"mem"_s);
    EXPECT_FALSE(xml::childText(xml::root(doc), "x").has_value());
    xml::parse(doc, "<r><x>1</x><x>2</x></r>", u"mem"_s);
    EXPECT_EQ(xml::childText(xml::root(doc), "x"), u"1"_s);
}

TEST(Xml, SavesRawUtf8WithCommentAfterRoot)
{
    pugi::xml_document doc;
    pugi::xml_node root = xml::reset(doc, "Root", "SW_VERSION = 1.002");
    xml::appendTextElement(root, "A", u"<&\"'€"_s);
    xml::appendTextElement(root, "B", QString());
    root.append_child("R").append_attribute("k").set_value(xml::toUtf8(u" 5 "_s).c_str());
    EXPECT_EQ(xml::serialize(doc),
              QByteArray("<Root><A>&lt;&amp;\"'\xE2\x82\xAC</A><B/><R k=\" 5 \"/></Root><!--SW_VERSION = 1.002-->"));
}

TEST(Xml, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    pugi::xml_document doc;
    xml::reset(doc, "Root");
    EXPECT_THROW(xml::save(doc, dir.filePath(u"missing/folder/f.xml"_s)), Error);
    const QString path = writeTemp(dir, "old");
    xml::save(doc, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<Root/>"));
}

TEST(Xml, ElementTextIsAllItsTextKeptAsWritten)
{
    struct Row
    {
        const char *xml;
        const char16_t *text;
    };
    const Row rows[] = {
        {"<r><x>   </x></r>", u"   "},          // blanks only are a value too
        {"<r><x>1<!--c-->0</x></r>", u"10"},    // a comment does not cut the text
        {"<r><x><![CDATA[<a>]]> b</x></r>", u"<a> b"},
        {"<r><x/></r>", u""},
        {"<r>\n  <x>7</x>\n</r>", u"7"},
    };
    for (const Row &row : rows) {
        pugi::xml_document doc;
        xml::parse(doc, QByteArray(row.xml).replace("\\n", "\n"), u"mem"_s);
        EXPECT_EQ(xml::childText(xml::root(doc), "x"), QString::fromUtf16(row.text)) << row.xml;
    }
}

TEST(Xml, FaultsTheParserLetsThroughAreRefused)
{
    struct Row
    {
        const char *name;
        QByteArray content;
        const char16_t *reason; // empty: the file is accepted
    };
    const Row rows[] = {
        {"text after the root", "<a/>\n junk\n", u"line 2, column 2): text after the root element"},
        {"text before the root", "junk<a/>", u"line 1, column 1): text before the root element"},
        {"second root", "<a/>\n<b/>", u"line 2, column 2): a second root element"},
        {"Latin-1 byte in UTF-8", "<a>caf\xE9</a>", u"line 1, column 7): bytes that are not UTF-8"},
        {"overlong form", "<a>\xC0\x80</a>", u"bytes that are not UTF-8"},
        {"cut sequence at the end", "<a/><!--\xE2\x82-->", u"bytes that are not UTF-8"},
        {"bare ampersand", "<a>\n<b m=\"A & B\"/></a>", u"line 2, column 9): an \"&\" that starts no known reference"},
        {"unknown entity", "<a>&nbsp;</a>", u"line 1, column 4): an \"&\""},
        {"known references", "<a m=\"&lt;&amp;&quot;&apos;&gt;\">&#233;&#xE9;</a>", u""},
        {"ampersand in comment and CDATA", "<!-- a & b --><a><![CDATA[x & y]]><?pi & ?></a>", u""},
        {"declared entities", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", u""},
        {"byte-order mark and comments", "\xEF\xBB\xBF<a>\xE2\x82\xAC</a>\r\n<!--c-->\r\n", u""},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>", u""},
        {"UTF-16 with a byte-order mark", QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), u""},
    };
    QTemporaryDir dir;
    for (const Row &row : rows) {
        const QString path = writeTemp(dir, row.content);
        const QString expected = QString::fromUtf16(row.reason);
        for (const bool fromFile : {true, false}) {
            pugi::xml_document doc;
            try {
                if (fromFile) {
                    (void)xml::load(doc, path);
                } else {
                    xml::parse(doc, row.content, path);
                }
                EXPECT_TRUE(expected.isEmpty()) << row.name << ": accepted";
                EXPECT_TRUE(doc.child("a")) << row.name << ": the root element is missing";
            } catch (const Error &e) {
                EXPECT_FALSE(expected.isEmpty()) << row.name << ": " << e.what();
                EXPECT_TRUE(e.message().contains(expected)) << row.name << ": " << e.what();
                EXPECT_TRUE(e.message().contains(u"f.xml"_s)) << row.name << ": " << e.what();
            }
        }
    }
}
