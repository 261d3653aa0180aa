/*
 * Lists the language files of a folder, orders them without regard to case, and offers them in
 * pages of LanguagesPerPage for the language choice, along with the flag pictures for a language.
 * Language_Files filters the folder's entries first by name and then by isLanguageFile.
 * Language_Choices builds on that list and adds the built-in English. Language_Page and
 * Language_In_Slot both map page p and slot s to index (p - 1) * LanguagesPerPage + s - 1, so they
 * agree only when both are given the same list.
 */
#include "base/LanguageList.h"

#include "common/Paths.h"
#include "base/Workspace.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// Serves both as the name filter and as what Language_Of_File removes, so both depend on its
// length of four characters.
const QString Extension = u".lng"_s;

// Accepts a regular file only when it is not reached through a link; on Windows its native
// attributes must also hold no bit outside the allowed mask, so a read-only or reparse-point file
// is refused even though QFileInfo calls it a file.
bool isLanguageFile(const QFileInfo &info)
{
    if (info.isSymLink() || !info.isFile()) {
        return false;
    }
#ifdef Q_OS_WIN
    // The path is converted to backslashes and passed as UTF-16, which is what wchar_t holds on
    // Windows.
    const DWORD attributes = GetFileAttributesW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(info.absoluteFilePath()).utf16()));
    // A file the call can no longer find or query is not counted as a language file.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    constexpr DWORD allowed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // A file with NORMAL alone, or with HIDDEN plus ARCHIVE, passes; adding READONLY or any other
    // bit outside the mask rejects it.
    return (attributes & ~allowed) == 0;
#else
    return true;
#endif
}

} // namespace

QStringList Language_Files(const QString &dirLanguage)
{
    QDir dir(dirLanguage);
    dir.setNameFilters({u"*"_s + Extension});
    // Hidden files count as they do on Windows; the extension is matched exactly where file names
    // are told apart by case, so that every language listed is one that loads.
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
#ifndef Q_OS_WIN
    filters |= QDir::CaseSensitive;
#endif
    dir.setFilter(filters);
    QStringList files;
    // entryInfoList has already applied the name and type filters; isLanguageFile then drops links
    // and, on Windows, files with other attributes.
    for (const QFileInfo &info : dir.entryInfoList()) {
        if (isLanguageFile(info)) {
            files << info.fileName();
        }
    }
    // Case-blind order; names that differ only in case keep a fixed order among themselves.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int blind = QString::compare(a, b, Qt::CaseInsensitive);
        // "b.lng" against "A.lng" is settled by the case-blind comparison, so A comes first;
        // "a.lng" against "A.lng" is equal case-blind, and the case-sensitive comparison puts
        // "A.lng" first because 'A' (0x41) is below 'a' (0x61).
        return blind != 0 ? blind < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return files;
}

QStringList Language_Choices(const QString &dirLanguage)
{
    QStringList files = Language_Files(dirLanguage);
    const QString english = u"English"_s + Extension;
    // An English file spelled in any case counts, so no second entry is added.
    if (!files.contains(english, Qt::CaseInsensitive)) {
        // Inserts before the first file that sorts after English case-blind, which keeps the list
        // in order: with ["Deutsch.lng", "Italiano.lng"] it goes to index 1; when every file sorts
        // before it, find_if yields end and it is appended.
        const auto at = std::find_if(files.begin(), files.end(), [&](const QString &file) {
            return QString::compare(file, english, Qt::CaseInsensitive) > 0;
        });
        files.insert(at, english);
    }
    return files;
}

QString Language_Of_File(const QString &fileName)
{
    // Removes the last four characters without checking that they are the extension; a name
    // shorter than that gives an empty text. For example, "Deutsch.lng" gives "Deutsch".
    return fileName.chopped(std::min<qsizetype>(Extension.size(), fileName.size()));
}

int Language_Pages(const QStringList &files)
{
    // Rounds up: 7 files give (7 + 5) / 6 = 2 pages, 6 files give 1 page, and none give 0.
    return static_cast<int>((files.size() + LanguagesPerPage - 1) / LanguagesPerPage);
}

LanguagePage Language_Page(const QStringList &files, int page)
{
    LanguagePage result;
    result.pages = Language_Pages(files);
    // Both flags come from plain comparisons: Previous is hidden only on page 1, and Next is
    // hidden only when page equals the page count.
    result.prevShown = page != 1;
    result.nextShown = page != result.pages;
    const qsizetype first = qsizetype(page - 1) * LanguagesPerPage;
    // With 8 files, page 2 starts at index 6 and shows min(8 - 6, 6) = 2 names.
    const qsizetype shown = std::min<qsizetype>(files.size() - first, LanguagesPerPage);
    for (qsizetype k = 0; k < shown; ++k) {
        result.names << Language_Of_File(files.at(first + k));
    }
    return result;
}

QString Language_In_Slot(const QStringList &files, int page, int slot)
{
    // Page 2, slot 3 gives index 6 + 3 - 1 = 8; with 8 files that is past the end, so the result
    // is empty.
    const qsizetype index = qsizetype(page - 1) * LanguagesPerPage + slot - 1;
    if (page < 1 || slot < 1 || slot > LanguagesPerPage || index >= files.size()) {
        return QString();
    }
    return Language_Of_File(files.at(index));
}

QStringList Flag_Files(const QString &dirLanguage, const QString &language)
{
    QStringList flags;
    // Only a language that passes isPlainName is joined into a path; otherwise only the default
    // flag can be offered.
    if (isPlainName(language)) {
        const QString own = joinPath(dirLanguage, language + u".bmp"_s);
        if (QFileInfo(own).isFile()) {
            flags << own;
        }
    }
    // Added after the language's own picture so callers try the best one first; the result may
    // hold two, one or no paths.
    const QString fallback = joinPath(dirLanguage, u"DefaultFlag.bmp"_s);
    if (QFileInfo(fallback).isFile()) {
        flags << fallback;
    }
    return flags;
}

} // namespace ordalis
