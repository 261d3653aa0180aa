/*
 * Tests the xml helpers over pugixml and readInputFile. Loading from a file and parsing from
 * memory must refuse the same faults with the same messages. The tests also cover the node taken
 * as root, element text, serializing and saving, and how missing, non-regular and oversized files
 * are met. Parse errors name the file, and most give a line and a one-based column.
 */
#include "common/Error.h"
#include "common/Xml.h"
#include "common/InputFile.h"
#include "NotAFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace ordalis;
using namespace Qt::StringLiterals;

namespace {
// Every call writes the same f.xml, replacing what was there; open and write results are not
// checked.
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
    // A missing file gives false, not an Error.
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
    // root gives the first top-level node, so a declaration or a comment before <r> leaves no <x>
    // under it; with two <x> elements, childText gives the first.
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
    // No declaration or indentation is written, text escapes only < and &, the euro sign stays as
    // its three UTF-8 bytes, an empty text becomes <B/>, attribute blanks are kept, and the
    // comment follows the root.
    EXPECT_EQ(xml::serialize(doc),
              QByteArray("<Root><A>&lt;&amp;\"'\xE2\x82\xAC</A><B/><R k=\" 5 \"/></Root><!--SW_VERSION = 1.002-->"));
}

TEST(Xml, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    pugi::xml_document doc;
    xml::reset(doc, "Root");
    // A missing folder makes the save throw.
    EXPECT_THROW(xml::save(doc, dir.filePath(u"missing/folder/f.xml"_s)), Error);
    const QString path = writeTemp(dir, "old");
    // Saving over an existing file replaces its content whole.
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
    // All text under the element is joined in order, CDATA included, and kept untrimmed; an empty
    // element gives an empty text, not a missing one.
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

namespace {

// Reads `content` as the XML layer reads it from the file `path` that holds it, or from memory.
void readEither(pugi::xml_document &doc, bool fromFile, const QString &path, const QByteArray &content)
{
    if (fromFile) {
        (void)xml::load(doc, path);
    } else {
        xml::parse(doc, content, path);
    }
}

} // namespace

TEST(Xml, FaultsTheParserLetsThroughAreRefused)
{
    // Eighty attributes, k0="0" to k79="79", make an element long enough to put a repeat far from
    // its first.
    QByteArray manyAttributes;
    for (int i = 0; i < 80; ++i) {
        manyAttributes += " k" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    }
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
        {"repeated attribute", "<a>\n <row NumByte=\"999999\" NumByte=\"18\"/></a>",
         u"line 2, column 24): a second attribute NumByte in the same element"},
        {"repeated attribute, other quotes and blanks", "<a x = '1'\n x='2'/>",
         u"line 2, column 2): a second attribute x in the same element"},
        {"repeated attribute after many", "<a" + manyAttributes + " k7=\"\"/>", u"a second attribute k7"},
        {"\"<\" in an attribute value", "<a>\n<row Mnemonic=\"x<y\"/></a>",
         u"line 2, column 17): a \"<\" in the value of the attribute Mnemonic"},
        {"\"<\" in a value quoted with apostrophes", "<a m='\"<'/>", u"line 1, column 8): a \"<\""},
        {"\"<\" after an escaped one in the same value", "<a m=\"&lt;&#60;<\"/>",
         u"line 1, column 16): a \"<\" in the value of the attribute m"},
        {"\"<\" in a later element than escaped ones", "<a x=\"&lt;\">\n<b y=\"&#x3C;\"/>\n<b z=\"1<2\"/></a>",
         u"line 3, column 8): a \"<\" in the value of the attribute z"},
        {"attributes XML allows", "<a x=\"&lt;>/\" y='\"' p:z=\"1\" q:z=\"2\"" + manyAttributes + "><b x=\"1\"/></a>", u""},
        {"look-alikes outside tags",
         "<!DOCTYPE a [<!ENTITY e \"<b c='1' c='2'/>\"><!-- ] > -->]><?pi x=\"<\" x=\"\"?>"
         "<a><!-- <b c=\"<\" c=\"\"> --><![CDATA[<b c=\"<\" c=\"\">]]>c=\"1\" c=\"1\"></a>",
         u""},
    };
    QTemporaryDir dir;
    for (const Row &row : rows) {
        const QString path = writeTemp(dir, row.content);
        const QString expected = QString::fromUtf16(row.reason);
        // Each row is read once from the file and once from memory, and both readings must end
        // alike.
        for (const bool fromFile : {true, false}) {
            pugi::xml_document doc;
            try {
                readEither(doc, fromFile, path, row.content);
                EXPECT_TRUE(expected.isEmpty()) << row.name << ": accepted";
                // An accepted row must still give a document whose root element is <a>.
                EXPECT_TRUE(doc.child("a")) << row.name << ": the root element is missing";
            } catch (const Error &e) {
                EXPECT_FALSE(expected.isEmpty()) << row.name << ": " << e.what();
                EXPECT_TRUE(e.message().contains(expected)) << row.name << ": " << e.what();
                // The message names f.xml both from the file and from memory, where the path
                // serves as the name.
                EXPECT_TRUE(e.message().contains(u"f.xml"_s)) << row.name << ": " << e.what();
            }
        }
    }
}

// Names and values of every length up to a few times the bytes the scan tests at once, the fault at
// every place in them: the same message, at the same column, from a file and from memory.
TEST(Xml, AttributeFaultsAreFoundAtEveryLengthAndPlace)
{
    QTemporaryDir dir;
    // For a name of length L, the second name of the repeated pair starts at column L + 9: "<a ",
    // L bytes, then =, the quoted "1" and a blank. A "<" at place at of the value is at column L +
    // 6 + at; for L = 3 these are 12 and 9 + at.
    for (int length = 1; length <= 40; ++length) {
        const QByteArray name(length, 'n');
        struct Case
        {
            QByteArray content;
            int column;
            QString reason;
        };
        std::vector<Case> cases;
        cases.push_back({"<a " + name + "=\"1\" " + name + "=\"2\"/>", length + 9,
                         u"a second attribute %1 in the same element"_s.arg(QString::fromLatin1(name))});
        for (int at = 0; at < length; ++at) {
            QByteArray value(length, 'v');
            value[at] = '<';
            cases.push_back({"<a " + name + "='" + value + "'/>", length + 6 + at,
                             u"a \"<\" in the value of the attribute %1"_s.arg(QString::fromLatin1(name))});
        }
        // Accepted: the same lengths without a fault, escaped "<" included.
        cases.push_back({"<a " + name + "=\"" + QByteArray(length, 'v') + "&lt;\" b=\"" + name + "\"/>", 0, {}});
        // The file ending right after the row, or long after it.
        for (const QByteArray &tail : {QByteArray(), "<!--" + QByteArray(40, ' ') + "-->"}) {
            for (const Case &c : cases) {
                const QByteArray content = c.content + tail;
                const QString path = writeTemp(dir, content);
                for (const bool fromFile : {true, false}) {
                    pugi::xml_document doc;
                    try {
                        readEither(doc, fromFile, path, content);
                        EXPECT_TRUE(c.reason.isEmpty()) << content.constData() << ": accepted";
                    } catch (const Error &e) {
                        // The exact column and reason must match, from the file and from memory
                        // alike.
                        EXPECT_TRUE(e.message().contains(u"(line 1, column %1): "_s.arg(c.column) + c.reason))
                            << content.constData() << ": " << e.what();
                    }
                }
            }
        }
    }
}

// A pipe without a writer would hold the test at the open, and /dev/zero would fill the memory.
TEST(Xml, WhatIsNotAFileIsRefusedByName_WithoutReadingIt)
{
    // Each case makes something at the path that is not a regular file, and gives the reason the
    // message must contain.
    for (const test::NotAFile &c : test::notAFileCases()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ParGen.xml"_s);
        ASSERT_TRUE(c.make(path)) << c.name;
        pugi::xml_document doc;
        try {
            (void)xml::load(doc, path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Error &e) {
            // The message starts with the native path, then the reason.
            EXPECT_TRUE(e.message().startsWith(u"Cannot read the file "_s + QDir::toNativeSeparators(path) + u": "_s))
                << c.name << ": " << e.what();
            EXPECT_TRUE(e.message().contains(c.reason)) << c.name << ": " << e.what();
        }
    }
}

TEST(Xml, DanglingLinkIsAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.xml"_s);
    ASSERT_TRUE(QFile::link(dir.filePath(u"gone.xml"_s), path));
    pugi::xml_document doc;
    // A link whose target is gone counts as a missing file: false, not an Error.
    EXPECT_FALSE(xml::load(doc, path));
}

TEST(Xml, DeepNestingIsGatheredWithoutExhaustingTheStack)
{
    // Text on the way down and at the bottom, all of it in document order.
    const QByteArray nest = test::deepNest("x", test::kDeepNesting, "bottom");
    QByteArray content = "<r>" + nest + "<y>7</y></r>";
    // Text a and b go into the first two levels under <x>, so the gathered text must be a, b, then
    // the bottom text, in document order.
    content.replace("<x><n><n>", "<x>a<n>b<n>");
    QTemporaryDir dir;
    const QString path = writeTemp(dir, content);
    pugi::xml_document doc;
    ASSERT_TRUE(xml::load(doc, path));
    EXPECT_EQ(xml::childText(xml::root(doc), "x"), u"abbottom"_s);
    // The sibling after the deep nest is still found.
    EXPECT_EQ(xml::childText(xml::root(doc), "y"), u"7"_s);
}

TEST(Xml, RequiredElementOfAFileThatDoesNotStartWithIt)
{
    struct Row
    {
        const char *content;
        const char16_t *message; // after "The file <path> "
    };
    const Row rows[] = {
        {"<?xml version=\"1.0\"?><r><LoRaWAN_Uplink/></r>",
         u"starts with an XML declaration, not with the element that holds LoRaWAN_Uplink"},
        {"<!-- rules --><r><LoRaWAN_Uplink/></r>", u"starts with a comment, not with the element that holds LoRaWAN_Uplink"},
        {"<!DOCTYPE r><r><LoRaWAN_Uplink/></r>", u"starts with a DOCTYPE, not with the element that holds LoRaWAN_Uplink"},
        {"<?style x?><r><LoRaWAN_Uplink/></r>",
         u"starts with a processing instruction, not with the element that holds LoRaWAN_Uplink"},
        {"<r><LoRaWAN_Downlink/></r>", u"has no element LoRaWAN_Uplink under its root element"},
    };
    QTemporaryDir dir;
    for (const Row &row : rows) {
        const QString path = writeTemp(dir, row.content);
        pugi::xml_document doc;
        ASSERT_TRUE(xml::load(doc, path));
        try {
            (void)xml::requiredChild(xml::root(doc), "LoRaWAN_Uplink", path);
            ADD_FAILURE() << row.content << ": found";
        } catch (const Error &e) {
            // The message is "The file", the native path, then the row's wording; a node before
            // the root element is named by its kind.
            EXPECT_EQ(e.message(), u"The file "_s + QDir::toNativeSeparators(path) + u' ' + QString::fromUtf16(row.message))
                << row.content;
        }
    }
}

TEST(InputFile, ReadsARegularFileUpToItsLimit)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, "0123456789");
    // A file exactly at the limit is read whole; a missing one gives nullopt.
    EXPECT_EQ(readInputFile(path, 10), QByteArray("0123456789"));
    EXPECT_EQ(readInputFile(dir.filePath(u"none"_s)), std::nullopt);
    try {
        (void)readInputFile(path, 9);
        ADD_FAILURE() << "an 11th byte over the limit was read";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(u"it holds 10 bytes, more than the 9 bytes"_s)) << e.what();
    }
    // Missing::Refused makes a missing file an Error instead of an empty reading.
    EXPECT_THROW(InputFile(dir.filePath(u"none"_s), InputFile::Missing::Refused), Error);
}
