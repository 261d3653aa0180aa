/*
 * Checks how language files in a folder are found, named and sorted, how a sorted list is split
 * into pages of six slots with previous and next buttons, and which flag pictures are chosen for a
 * language. Each test builds its own input, either real files in a QTemporaryDir or a generated
 * list of names, so no state is shared between tests.
 */
#include "base/LanguageList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Creates or empties the file and writes one line to it; ASSERT_TRUE in a void helper only returns
// from the helper, so a failed open does not stop the calling test.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("STR0 = x\r\n");
}

TEST(LanguageFiles, OnlyPlainLanguageFiles_SortedIgnoringCase)
{
    QTemporaryDir dir;
    // Only the names ending in exactly ".lng" should count; ".hidden.lng" is still expected even
    // though it starts with a dot.
    for (const QString &name : {u"italiano.lng"_s, u"English.lng"_s, u"Deutsch.lng"_s, u"beta.lng"_s, u"Notes.txt"_s,
                                u"Old.lng.bak"_s, u"Flag.bmp"_s, u".hidden.lng"_s}) {
        touch(dir.filePath(name));
    }
    touch(dir.filePath(u"ReadOnly.lng"_s));
    // Leaves only the owner's read permission; outside Windows this file is still expected in the
    // list.
    QFile::setPermissions(dir.filePath(u"ReadOnly.lng"_s), QFile::ReadOwner);
    // A folder whose name ends in .lng is not in either expected list, so only files are counted.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Folder.lng"_s));
    // Link.lng points at a valid language file, yet it is in neither expected list.
    ASSERT_TRUE(QFile::link(dir.filePath(u"English.lng"_s), dir.filePath(u"Link.lng"_s)));
#ifndef Q_OS_WIN
    // Where names are told apart by case, this file would never load as "Upper".
    touch(dir.filePath(u"Upper.LNG"_s));
    // Sorting ignores case, so "beta" comes before "Deutsch" and "italiano" before "ReadOnly".
    // ".hidden" comes first because '.' sorts below every letter.
    const QStringList expected = {u".hidden.lng"_s, u"beta.lng"_s,     u"Deutsch.lng"_s,
                                  u"English.lng"_s, u"italiano.lng"_s, u"ReadOnly.lng"_s};
#else
    // A read-only file is left out, as are links.
    const QStringList expected = {u".hidden.lng"_s, u"beta.lng"_s, u"Deutsch.lng"_s, u"English.lng"_s,
                                  u"italiano.lng"_s};
#endif
    EXPECT_EQ(ordalis::Language_Files(dir.path()), expected);
}

TEST(LanguageFiles, MissingFolder_None)
{
    QTemporaryDir dir;
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ordalis::Language_Files(dir.filePath(u"LANGUAGE"_s)).isEmpty());
}

TEST(LanguageFiles, NameIsTheFileWithoutItsExtension)
{
    EXPECT_EQ(ordalis::Language_Of_File(u"Deutsch.lng"_s), u"Deutsch"_s);
    // A name that is only the extension gives a null QString.
    EXPECT_EQ(ordalis::Language_Of_File(u".lng"_s), QString());
}

// n language files L01.lng, L02.lng, ...
QStringList files(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i) {
        // Pads to two digits, so i=7 gives "L07.lng" and plain string order matches number order.
        list << u"L%1.lng"_s.arg(i, 2, 10, QChar(u'0'));
    }
    return list;
}

// One expected paging result: the number of files, the page asked for, the total page count, which
// buttons are shown, and the names in that page's slots.
struct PageCase
{
    int count;
    int page;
    int pages;
    bool prev;
    bool next;
    QStringList names;
};

TEST(LanguagePage, SlotsAndButtons)
{
    // Six slots per page. With 13 files there are 3 pages (6 + 6 + 1), so page 3 holds only L13.
    // The previous button shows on every page after the first, and next on every page before the
    // last.
    const PageCase cases[] = {
        // No file at all: page 1 of 0, and the next button stays.
        {0, 1, 0, false, true, {}},
        {1, 1, 1, false, false, {u"L01"_s}},
        {3, 1, 1, false, false, {u"L01"_s, u"L02"_s, u"L03"_s}},
        {6, 1, 1, false, false, {u"L01"_s, u"L02"_s, u"L03"_s, u"L04"_s, u"L05"_s, u"L06"_s}},
        {7, 1, 2, false, true, {u"L01"_s, u"L02"_s, u"L03"_s, u"L04"_s, u"L05"_s, u"L06"_s}},
        {7, 2, 2, true, false, {u"L07"_s}},
        {13, 2, 3, true, true, {u"L07"_s, u"L08"_s, u"L09"_s, u"L10"_s, u"L11"_s, u"L12"_s}},
        {13, 3, 3, true, false, {u"L13"_s}},
    };
    for (const PageCase &c : cases) {
        const ordalis::LanguagePage page = ordalis::Language_Page(files(c.count), c.page);
        const std::string where = std::to_string(c.count) + " files, page " + std::to_string(c.page);
        EXPECT_EQ(page.pages, c.pages) << where;
        // Language_Pages must give the same total as Language_Page does for the same list.
        EXPECT_EQ(ordalis::Language_Pages(files(c.count)), c.pages) << where;
        EXPECT_EQ(page.prevShown, c.prev) << where;
        EXPECT_EQ(page.nextShown, c.next) << where;
        EXPECT_EQ(page.names, c.names) << where;
    }
}

TEST(LanguagePage, SlotStandsForItsFile)
{
    // Slots count from 1 within a page. Page 2, slot 1 is file 6 + 1 = 7, so L07. Page 2, slot 2
    // is past the seventh file, and slot 0, slot 7 and page 0 are out of range; each of these
    // gives a null name.
    const struct
    {
        int page;
        int slot;
        QString name;
    } cases[] = {
        {1, 1, u"L01"_s},  {1, 6, u"L06"_s},  {2, 1, u"L07"_s},  {2, 2, QString()},
        {1, 0, QString()}, {1, 7, QString()}, {0, 1, QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ordalis::Language_In_Slot(files(7), c.page, c.slot), c.name) << c.page << "/" << c.slot;
    }
}

TEST(FlagFiles, OwnFlagThenDefaultFlag)
{
    const struct
    {
        const char *name;
        bool own;
        bool ownIsFolder;
        bool fallback;
        QStringList expected;
    } cases[] = {
        {"Both", true, false, true, {u"Deutsch.bmp"_s, u"DefaultFlag.bmp"_s}},
        {"OwnOnly", true, false, false, {u"Deutsch.bmp"_s}},
        {"DefaultOnly", false, false, true, {u"DefaultFlag.bmp"_s}},
        {"None", false, false, false, {}},
        {"OwnIsAFolder", false, true, true, {u"DefaultFlag.bmp"_s}},
    };
    // Each case uses a new temporary folder. The language's own flag comes before DefaultFlag.bmp,
    // and a folder named like the flag does not count as one.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        if (c.own) {
            touch(dir.filePath(u"Deutsch.bmp"_s));
        }
        if (c.ownIsFolder) {
            QDir(dir.path()).mkdir(u"Deutsch.bmp"_s);
        }
        if (c.fallback) {
            touch(dir.filePath(u"DefaultFlag.bmp"_s));
        }
        QStringList expected;
        for (const QString &name : c.expected) {
            // Native separators are used to match the form of the folder path passed in below.
            expected << QDir::toNativeSeparators(dir.filePath(name));
        }
        EXPECT_EQ(ordalis::Flag_Files(QDir::toNativeSeparators(dir.path()), u"Deutsch"_s), expected) << c.name;
    }
}

} // namespace
