#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis {

// The text of a language file: a UTF-8 or UTF-16 (either byte order) byte-order mark selects that
// encoding, otherwise the bytes are Windows-1252. Bytes that do not decode become U+FFFD; a
// UTF-16 file with an odd number of bytes loses its last byte.
[[nodiscard]] QString decodeLanguageFile(const QByteArray &bytes);

// Applies one line of a language file to the UI texts; false when the line sets no entry.
bool Apply_Language_Line(const QString &line);

// Applies every entry line of a language file's text to the UI texts, in order.
void Apply_Language_Text(const QString &text);

// Applies the entry lines of the language file `path` to the UI texts. Throws Error when the file
// cannot be read.
void Read_Language_File(const QString &path);

// The language file of `language` in Dir_Language; empty when the name cannot be a file name there.
[[nodiscard]] QString languageFile(const QString &language);

// Rebuilds the built-in English texts, then applies the language file of Language_Name. When that
// file is missing, Language_Name becomes "English" and English.lng is applied when it exists.
void Load_Language();

// Entry `number` as a language-file line ("STR17 = Update Device UDP"); a text that a reader would
// not take back as it stands (blanks at an end, empty) is written between pilcrows.
[[nodiscard]] QString languageFileLine(int number, const QString &text);

} // namespace ordalis
