#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis {

class Texts;

// The text of a language file: a UTF-8 or UTF-16 (either byte order) byte-order mark selects that
// encoding; without a mark, bytes that are valid UTF-8 and not all ASCII are UTF-8, any others
// Windows-1252. Bytes that do not decode become U+FFFD; a
// UTF-16 file with an odd number of bytes loses its last byte.
[[nodiscard]] QString decodeLanguageFile(const QByteArray &bytes);

// Applies one line of a language file to `texts`; false when the line sets no entry.
bool Apply_Language_Line(Texts &texts, const QString &line);

// Applies every entry line of a language file's text to `texts`, in order.
void Apply_Language_Text(Texts &texts, const QString &text);

// Applies the entry lines of the language file `path` to `texts`. Throws Error when the file
// cannot be read.
void Read_Language_File(Texts &texts, const QString &path);

// The language file of `language` in `dirLanguage`; empty when the name cannot be a file name there.
[[nodiscard]] QString languageFile(const QString &dirLanguage, const QString &language);

// Rebuilds the built-in English texts, then applies the language file of `language` in
// `dirLanguage`. When that file is missing, English.lng is applied when it exists. Returns the
// language now in use ("English" when the chosen file was missing). Throws Error when the file
// cannot be read; the texts are then the built-in ones.
QString Load_Language(Texts &texts, const QString &dirLanguage, const QString &language);

// Entry `number` as a language-file line ("STR17 = Update Device UDP"); a text that a reader would
// not take back as it stands (blanks at an end, empty) is written between pilcrows.
[[nodiscard]] QString languageFileLine(int number, const QString &text);

} // namespace ordalis
