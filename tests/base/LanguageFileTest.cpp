/*
 * Tests how language files are read into the session's texts. The tests cover single lines through
 * Apply_Language_Line, whole files in several encodings through Read_Language_File and
 * decodeLanguageFile, the fallback rules of Load_Language, and the round trip through
 * languageFileLine. Each test builds its own TestWorkspace, whose texts start as the built-in
 * English set, and compares entries against those defaults. The parameterised suites name each
 * case after its name field. A last test checks that Texts puts a number into every %d of a text.
 */
#include "base/LanguageFile.h"
#include "base/Session.h"
#include "common/Error.h"
#include "base/Texts.h"
#include "NotAFile.h"
#include "TestWorkspace.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
using ordalis::test::TestWorkspace;

namespace {

// One line of a language file and the entry it sets (-1: none).
struct LineCase
{
    const char *name;
    QString line;
    // The entry the line is expected to set, or -1 when the line must change nothing and
    // Apply_Language_Line must return false.
    int entry;
    QString text;
};

class LanguageLine : public ::testing::TestWithParam<LineCase>
{
};

// Every entry is compared, not only the expected one, so a line that writes the wrong entry or
// several entries fails.
TEST_P(LanguageLine, SetsTheEntryOrNothing)
{
    const LineCase &c = GetParam();
    TestWorkspace ws;
    const QStringList before = ws.texts().all();

    const bool applied = ordalis::Apply_Language_Line(ws.session().texts, c.line);

    QStringList expected = before;
    if (c.entry >= 0) {
        expected[c.entry] = c.text;
    }
    EXPECT_EQ(applied, c.entry >= 0);
    // The number of entries stays Texts::Count whatever the line does; nothing is added or
    // removed.
    ASSERT_EQ(ws.texts().all().size(), ordalis::Texts::Count);
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        ASSERT_EQ(ws.texts().all().at(n), expected.at(n)) << "entry " << n;
    }
}

// The pilcrow bounds a text whose leading or trailing blanks must be kept.
const QString P = u"\u00B6"_s; // pilcrow

// In these cases, STR, a number from 0 to 6399 and an equals sign set that entry, and /#/ starts a
// comment. Blanks and tabs around the line and the text are trimmed, and a text that trims to
// nothing sets nothing. Pilcrows at both ends keep the blanks between them, and a lone pilcrow
// empties the entry.
const LineCase lineCases[] = {
    {"Plain", u"STR12 = Information"_s, 12, u"Information"_s},
    {"NoBlankBeforeEquals", u"STR12=Information"_s, 1, u"Information"_s},
    {"LowerCase", u"str12 = x"_s, -1, {}},
    {"BeyondLastEntry", u"STR6400 = x"_s, -1, {}},
    {"LastEntry", u"STR6399 = last"_s, 6399, u"last"_s},
    {"FirstEntry", u"STR0 = first"_s, 0, u"first"_s},
    {"Negative", u"STR-1 = x"_s, -1, {}},
    {"NoNumber", u"STRx = y"_s, -1, {}},
    {"NothingBeforeEquals", u"STR = y"_s, -1, {}},
    {"EqualsRightAfterStr", u"STR= y"_s, -1, {}},
    {"NoEquals", u"STR12 Information"_s, -1, {}},
    {"CommentAfterText", u"STR5 = Step 5 /#/ old text"_s, 5, u"Step 5"_s},
    {"OnlyComment", u"STR5 = /#/ only a comment"_s, -1, {}},
    {"PilcrowsKeepBlanks", u"STR306 = "_s + P + u" / "_s + P, 306, u" / "_s},
    {"LonePilcrowEmpties", u"STR7 = "_s + P, 7, QString()},
    {"TwoPilcrowsEmpty", u"STR7 = "_s + P + P, 7, QString()},
    {"TextAfterSecondPilcrowDropped", u"STR8 = "_s + P + u"ab"_s + P + u"cd"_s, 8, u"ab"_s},
    {"PilcrowInsideKept", u"STR8 = a"_s + P + u"b"_s, 8, u"a"_s + P + u"b"_s},
    {"EmptyText", u"STR9 = "_s, -1, {}},
    {"BlankText", u"STR9 =  \t "_s, -1, {}},
    {"BlanksAndTabsAroundLine", u" \t STR10 =  spaced out \t\r"_s, 10, u"spaced out"_s},
    {"BlanksAroundNumber", u"STR 11  = x"_s, 11, u"x"_s},
    {"SecondEqualsIsText", u"STR13 = a = b"_s, 13, u"a = b"_s},
    {"CommentBeforeLine", u"/#/ STR14 = x"_s, -1, {}},
    {"EmptyLine", QString(), -1, {}},
    {"HeaderLine", u"[Italiano]"_s, -1, {}},
    {"HugeNumber", u"STR99999999999999999999 = x"_s, -1, {}},
    {"NonLatinText", u"STR15 = \u65B0\u3057\u3044\u8A2D\u5B9A"_s, 15, u"\u65B0\u3057\u3044\u8A2D\u5B9A"_s},
};

INSTANTIATE_TEST_SUITE_P(Lines, LanguageLine, ::testing::ValuesIn(lineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A byte string literal whole, NUL bytes included.
template <std::size_t N> QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the literal's terminating NUL, which is dropped. Embedded NUL bytes are kept, which
    // building from a plain char pointer would stop at.
    return QByteArray(literal, N - 1);
}

// The bytes of a language file in one encoding.
struct EncodingCase
{
    const char *name;
    QByteArray bytes;
};

// Writes each UTF-16 unit as two bytes in the chosen order, without a byte-order mark. For example
// U+20AC gives 20 AC big-endian and AC 20 little-endian.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

// Mixes CRLF, LF and a lone CR as line ends, and uses characters inside and beyond Latin-1, so
// every encoding must yield the same four entries.
const QString SampleText =
    u"STR12 = Informazioni \u00E8 \u20AC \u2019\r\nSTR13 = Opzioni\nSTR14 = Chiudi\rSTR15 = Nuova"_s;

class LanguageEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(LanguageEncoding, ReadsTheSameTexts)
{
    TestWorkspace ws;
    // The file goes into the workspace's language folder; its bytes are written as given, with no
    // re-encoding.
    const QString path = ws.writeFile(u"LANGUAGE/Italiano.lng"_s, GetParam().bytes);
    ordalis::Read_Language_File(ws.session().texts, path);
    EXPECT_EQ(ws.texts().text(12), u"Informazioni \u00E8 \u20AC \u2019"_s);
    EXPECT_EQ(ws.texts().text(13), u"Opzioni"_s);
    EXPECT_EQ(ws.texts().text(14), u"Chiudi"_s);
    EXPECT_EQ(ws.texts().text(15), u"Nuova"_s);
}

// Three encodings are marked by their byte-order mark. The Windows-1252 case and the unmarked
// UTF-8 case must be recognised from their bytes alone.
const EncodingCase encodingCases[] = {
    {"Utf8Bom", "\xEF\xBB\xBF" + SampleText.toUtf8()},
    {"Utf16LeBom", "\xFF\xFE" + utf16(SampleText, false)},
    {"Utf16BeBom", "\xFE\xFF" + utf16(SampleText, true)},
    {"Windows1252", "STR12 = Informazioni \xE8 \x80 \x92\r\nSTR13 = Opzioni\nSTR14 = Chiudi\rSTR15 = Nuova"},
    // What Linux editors write: UTF-8 without a mark.
    {"Utf8WithoutBom", SampleText.toUtf8()},
};

INSTANTIATE_TEST_SUITE_P(Encodings, LanguageEncoding, ::testing::ValuesIn(encodingCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DecodeLanguageFile, Windows1252HighHalf)
{
    QByteArray bytes;
    // All 128 bytes from 0x80 to 0xFF, one each and in order, so the character at index b-0x80 is
    // what byte b decoded to.
    for (int b = 0x80; b <= 0xFF; ++b) {
        bytes.append(static_cast<char>(b));
    }
    const QString text = ordalis::decodeLanguageFile(bytes);
    // Exactly 128 characters means each byte gave one character, none dropped or merged.
    ASSERT_EQ(text.size(), 128);
    // Spot checks across the range that differs from Latin-1, its unassigned bytes and Latin-1 itself.
    const struct
    {
        int byte;
        char16_t expected;
    } cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
                 {0x90, 0x0090}, {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D},
                 {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB6, 0x00B6}, {0xE8, 0x00E8}, {0xFF, 0x00FF}};
    for (const auto &c : cases) {
        EXPECT_EQ(text.at(c.byte - 0x80).unicode(), c.expected) << "byte " << c.byte;
    }
}

// Without a byte-order mark, a file is UTF-8 when all of it is valid UTF-8 with at least one byte
// above ASCII; a single byte that is not makes the whole file Windows-1252.
TEST(DecodeLanguageFile, Utf8WithoutMarkOrWindows1252)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8 accented", "STR1 = \xC3\x89tape", u"STR1 = \u00C9tape"_s},
        {"UTF-8 beyond Latin-1", "STR1 = \xE2\x82\xAC \xE2\x80\x99", u"STR1 = \u20AC \u2019"_s},
        {"Windows-1252 accented", "STR1 = \xC9tape", u"STR1 = \u00C9tape"_s},
        {"Windows-1252 euro", "STR1 = \x80 5", u"STR1 = \u20AC 5"_s},
        {"UTF-8 then one stray byte", "STR1 = \xC3\x89 \xE8", u"STR1 = \u00C3\u2030 \u00E8"_s},
        {"cut UTF-8 sequence at the end", "STR1 = \xC3\x89\xC3", u"STR1 = \u00C3\u2030\u00C3"_s},
        {"ASCII", "STR1 = Step", u"STR1 = Step"_s},
    };
    // The stray-byte and cut-sequence cases expect every byte, including the ones that formed
    // valid UTF-8, to be read as Windows-1252.
    for (const auto &c : cases) {
        EXPECT_EQ(ordalis::decodeLanguageFile(c.bytes), c.text) << c.name;
    }
}

// Whatever the damage, entry 12 must still be three characters from a to z, and entry 13 must
// still read b. So a bad unit in the middle becomes exactly one character and ends neither the
// line nor the file.
TEST(DecodeLanguageFile, BadBytesNeitherCrashNorStopTheLines)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"invalid UTF-8", bytesOf("\xEF\xBB\xBFSTR12 = a\xC3z\nSTR13 = b\n\xFF\xFE\nSTR14 = \xF0\x9F")},
        {"odd UTF-16 LE", "\xFF\xFE" + utf16(u"STR12 = a\uFFFDz\nSTR13 = b"_s, false) + "\x41"},
        {"odd UTF-16 BE", "\xFE\xFF" + utf16(u"STR12 = a\uFFFDz\nSTR13 = b"_s, true) + "\x41"},
        {"lone surrogate",
         "\xFF\xFE" + utf16(u"STR12 = a\uFFFDz\nSTR13 = b"_s, false).replace(bytesOf("\xFD\xFF"), bytesOf("\x00\xD8"))},
        {"NUL bytes", bytesOf("STR12 = a\x00z\nSTR13 = b\x00")},
    };
    for (const auto &c : cases) {
        TestWorkspace ws;
        ordalis::Apply_Language_Text(ws.session().texts, ordalis::decodeLanguageFile(c.bytes));
        EXPECT_EQ(ws.texts().text(12).size(), 3) << c.name;
        EXPECT_TRUE(ws.texts().text(12).startsWith(u'a')) << c.name;
        EXPECT_TRUE(ws.texts().text(12).endsWith(u'z')) << c.name;
        EXPECT_EQ(ws.texts().text(13), u"b"_s) << c.name;
    }
}

TEST(ReadLanguageFile, LaterLineForSameEntryWins_OthersKeepEnglish)
{
    // Lines apply in order, so the second STR12 overwrites the first. Entries the file does not
    // name, such as 11, keep the English default.
    TestWorkspace ws;
    const QString english11 = ws.texts().text(11);
    const QString path = ws.writeFile(u"LANGUAGE/X.lng"_s, "STR12 = first\nSTR12 = second\n");
    ordalis::Read_Language_File(ws.session().texts, path);
    EXPECT_EQ(ws.texts().text(12), u"second"_s);
    EXPECT_EQ(ws.texts().text(11), english11);
}

TEST(ReadLanguageFile, UnreadableFile_Throws)
{
    TestWorkspace ws;
    // A folder passed as the file path must throw Error rather than read as empty.
    EXPECT_THROW(ordalis::Read_Language_File(ws.session().texts, ws.dir() + u"/LANGUAGE"_s), ordalis::Error);
}

TEST(ReadLanguageFile, WhatIsNotAFileIsRefusedByName_TextsStayEnglish)
{
    // Each NotAFile case creates something at the path that is not a readable file. The error must
    // start with the native path and contain the case's reason, and entry 12 must stay English.
    for (const ordalis::test::NotAFile &c : ordalis::test::notAFileCases()) {
        TestWorkspace ws;
        const QString path = ws.dir() + u"/LANGUAGE/Italiano.lng"_s;
        ASSERT_TRUE(c.make(path)) << c.name;
        const QString english12 = ws.texts().text(12);
        try {
            ordalis::Read_Language_File(ws.session().texts, path);
            ADD_FAILURE() << c.name << ": read";
        } catch (const ordalis::Error &e) {
            EXPECT_TRUE(e.message().startsWith(u"Cannot read the language file %1: "_s.arg(QDir::toNativeSeparators(path))))
                << c.name << ": " << e.what();
            EXPECT_TRUE(e.message().contains(c.reason)) << c.name << ": " << e.what();
        }
        EXPECT_EQ(ws.texts().text(12), english12) << c.name;
    }
}

// Which texts Load_Language ends with for a chosen language and the files present.
struct LoadCase
{
    const char *name;
    QString language;
    bool withChosenFile;
    bool withEnglishFile;
    QString languageAfter;
    QString text12;
};

class LoadLanguage : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(LoadLanguage, AppliesTheChosenFileOrFallsBackToEnglish)
{
    const LoadCase &c = GetParam();
    // Outside.lng and a nameless .lng exist in every case, so a crafted or empty language name
    // that reached them would change entry 12.
    TestWorkspace ws;
    if (c.withChosenFile) {
        ws.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR12 = Informazioni\n");
    }
    if (c.withEnglishFile) {
        ws.writeFile(u"LANGUAGE/English.lng"_s, "STR12 = Info (English file)\n");
    }
    // A file outside the language folder that a crafted name would reach.
    ws.writeFile(u"Outside.lng"_s, "STR12 = outside\n");
    ws.writeFile(u"LANGUAGE/.lng"_s, "STR12 = nameless\n");
    // Texts of an earlier language never survive a reload.
    ws.session().texts.set(13, u"leftover"_s);

    // Entry 13 was overwritten beforehand and must read the English default afterwards, which
    // shows that loading starts again from the built-in set.
    const QString languageAfter = ordalis::Load_Language(ws.session().texts, ws.session().folders.language, c.language);

    EXPECT_EQ(languageAfter, c.languageAfter);
    EXPECT_EQ(ws.texts().text(12), c.text12);
    EXPECT_EQ(ws.texts().text(13), u"Options"_s);
}

// A name that does not lead to a file in the language folder falls back to English. That applies
// English.lng when it is present, and otherwise keeps the built-in texts.
const LoadCase loadCases[] = {
    {"ChosenFilePresent", u"Italiano"_s, true, true, u"Italiano"_s, u"Informazioni"_s},
    {"ChosenFileMissing_EnglishFileApplied", u"Deutsch"_s, true, true, u"English"_s, u"Info (English file)"_s},
    {"ChosenFileMissing_NoEnglishFile", u"Deutsch"_s, false, false, u"English"_s, u"Information"_s},
    {"EnglishWithItsFile", u"English"_s, false, true, u"English"_s, u"Info (English file)"_s},
    {"PathLeadingOutside", u"../Outside"_s, false, false, u"English"_s, u"Information"_s},
    {"AbsolutePath", u"/tmp/Outside"_s, false, false, u"English"_s, u"Information"_s},
    {"EmptyName", QString(), false, false, u"English"_s, u"Information"_s},
};

INSTANTIATE_TEST_SUITE_P(Files, LoadLanguage, ::testing::ValuesIn(loadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LanguageFileLine, EveryTextReadsBackTheSame)
{
    TestWorkspace ws;
    QStringList texts = ws.texts().all();
    // The edited entries are an empty text, a leading tab, an inner pilcrow and non-Latin
    // characters. Each of these must be written so that reading it back gives the same text.
    texts[7] = QString();
    texts[8] = u"\tTab led"_s;
    texts[9] = u"a\u00B6b"_s;
    texts[10] = u"\u00E8 \u20AC \u65B0"_s;
    QString file;
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        file += ordalis::languageFileLine(n, texts.at(n)) + u'\n';
    }
    EXPECT_EQ(ordalis::languageFileLine(12, u"Information"_s), u"STR12 = Information"_s);
    EXPECT_EQ(ordalis::languageFileLine(306, u" / "_s), u"STR306 = \u00B6 / \u00B6"_s);

    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        // Every entry is overwritten first, so the final check proves each one came from the file,
        // including the empty entry 7.
        ws.session().texts.set(n, u"overwritten"_s);
    }
    ordalis::Apply_Language_Text(ws.session().texts, file);
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        ASSERT_EQ(ws.texts().text(n), texts.at(n)) << "entry " << n;
    }
}

} // namespace

// A number goes where a text has its "%d": also in a translation that moved it, and not at all in
// one that left it out.
TEST(TextWithNumber, FillsEachPlaceholderAndNothingElse)
{
    // Every %d receives 42, whether the number is passed as an int or as text. A % not followed by
    // d is left as it is.
    ordalis::Texts texts;
    const struct
    {
        QString text;
        QString filled;
    } cases[] = {
        {u"Updater running... %d s"_s, u"Updater running... 42 s"_s},
        {u"%d regole"_s, u"42 regole"_s},
        {u"No placeholder"_s, u"No placeholder"_s},
        {u"%d of %d"_s, u"42 of 42"_s},
        {u"100%"_s, u"100%"_s},
    };
    for (const auto &c : cases) {
        texts.set(1040, c.text);
        EXPECT_EQ(texts.text(1040, 42), c.filled) << c.text.toStdString();
        EXPECT_EQ(texts.text(1040, u"42"_s), c.filled) << c.text.toStdString();
    }
}
