#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

// How many languages one page of the language choice shows.
inline constexpr int LanguagesPerPage = 6;

// The language files in `dirLanguage` ("*.lng"), sorted without regard to letter case. Only plain
// files count: folders and symbolic links never, and on Windows neither files that are read-only,
// temporary, compressed, offline, encrypted or reparse points. An unreadable folder gives none.
[[nodiscard]] QStringList Language_Files(const QString &dirLanguage);

// The languages the Options dialog offers: the language files of `dirLanguage`, and English, built
// in, whether or not the folder holds an English.lng, so that there is always a way back to it.
[[nodiscard]] QStringList Language_Choices(const QString &dirLanguage);

// The language a language file stands for: its file name without the extension.
[[nodiscard]] QString Language_Of_File(const QString &fileName);

// What one page of the language choice shows.
struct LanguagePage
{
    int pages = 0; // (count + 5) / 6; 0 when there is no language file
    bool prevShown = false;
    bool nextShown = false;
    QStringList names; // the languages of the page's slots, at most six; the other slots are hidden
};

// Page `page` (counted from 1) of the language files `files`.
[[nodiscard]] LanguagePage Language_Page(const QStringList &files, int page);

// The page count of `files`.
[[nodiscard]] int Language_Pages(const QStringList &files);

// The entry of `files` that slot `slot` (1 to 6) of page `page` stands for, as a language name;
// empty when the slot holds none.
[[nodiscard]] QString Language_In_Slot(const QStringList &files, int page, int slot);

// The pictures that may show the flag of `language`, best first: its own, then the default flag.
// Only files that exist are given.
[[nodiscard]] QStringList Flag_Files(const QString &dirLanguage, const QString &language);

} // namespace ordalis
