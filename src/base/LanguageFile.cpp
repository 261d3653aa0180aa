/*
 * Reads and writes language files. The bytes are decoded by their byte-order mark, or by trying
 * UTF-8 and falling back to Windows-1252. The text is then split into lines, and each "STRn =
 * text" line sets entry n of a Texts. Load_Language falls back to English. languageFileLine writes
 * entries in the same form, using pilcrows so that Apply_Language_Line returns exactly the text
 * written.
 */
#include "base/LanguageFile.h"

#include "common/TextTrim.h"

#include "common/Error.h"
#include "common/IntReading.h"
#include "common/Paths.h"
#include "base/Texts.h"
#include "base/Workspace.h"
#include "common/InputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

constexpr QChar Pilcrow = u'\u00B6';
const QString CommentMark = u"/#/"_s;

// Windows-1252 between 0x80 and 0x9F; the five unassigned bytes keep their C1 code points, as
// Windows itself converts them. Every other byte is its Latin-1 character.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Maps each byte to one character, so the text is exactly as long as the byte count.
QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// Reads the bytes in pairs; an odd last byte is dropped by the division, so 5 bytes give 2
// characters.
QString fromUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    QChar *out = text.data();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < count; ++i, in += 2) {
        *out++ = QChar(bigEndian ? char16_t(in[0] << 8 | in[1]) : char16_t(in[1] << 8 | in[0]));
    }
    return text;
}

} // namespace

QString decodeLanguageFile(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(view.sliced(3));
    }
    if (view.startsWith("\xFF\xFE")) {
        return fromUtf16(view.sliced(2), false);
    }
    if (view.startsWith("\xFE\xFF")) {
        return fromUtf16(view.sliced(2), true);
    }
    // Without a mark: what Linux editors write, UTF-8, when the bytes are valid UTF-8 and not all
    // ASCII; otherwise the Windows code page the language files have always used.
    const bool ascii = std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // On any invalid sequence hasError is set and the whole input is decoded as Windows-1252
        // instead.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(view);
        if (!utf8.hasError()) {
            return text;
        }
    }
    return fromCp1252(view);
}

// For "STR17 = Update Device UDP", "=" is at index 6, so numberLength is 6 - 1 - 3 = 2 and the
// number is read from "17". Whatever follows a "/#/" is cut off. When the text opens with a
// pilcrow, the text between it and the next pilcrow is kept, blanks included; with no closing
// pilcrow, everything after the opening one is kept.
bool Apply_Language_Line(Texts &texts, const QString &rawLine)
{
    const QStringView line = trimmedView(rawLine);
    if (!line.startsWith(u"STR")) {
        return false;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        return false;
    }
    // The number stands between "STR" and the character before "=", which is never part of it.
    const qsizetype numberLength = equals - 1 - 3;
    if (numberLength <= 0) {
        return false;
    }
    const int number = integerReading(line.sliced(3, numberLength));
    // A reading below zero, or one past the last entry, sets nothing.
    if (number < 0 || number >= Texts::Count) {
        return false;
    }
    QStringView text = trimmedView(line.sliced(equals + 1));
    if (text.isEmpty()) {
        return false;
    }
    if (const qsizetype comment = text.indexOf(CommentMark); comment >= 0) {
        text = trimmedView(text.first(comment));
        if (text.isEmpty()) {
            return false;
        }
    }
    if (text.startsWith(Pilcrow)) {
        text = text.sliced(1);
        if (const qsizetype end = text.indexOf(Pilcrow); end >= 0) {
            text = text.first(end);
        }
    }
    texts.set(number, text.toString());
    return true;
}

void Apply_Language_Text(Texts &texts, const QString &text)
{
    // Lines end at CR, LF or CR LF.
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Running to i == size applies a last line that has no line end. The empty piece between CR
    // and LF is skipped by the i > start test.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i == size || text[i] == u'\n' || text[i] == u'\r') {
            if (i > start) {
                Apply_Language_Line(texts, text.sliced(start, i - start));
            }
            start = i + 1;
        }
    }
}

void Read_Language_File(Texts &texts, const QString &path)
{
    const InputFile file(path, InputFile::Missing::Refused, kMaxInputFileSize, u"language file");
    Apply_Language_Text(texts, decodeLanguageFile(file.readAll()));
}

QString languageFile(const QString &dirLanguage, const QString &language)
{
    const QString name = language + u".lng"_s;
    return isPlainName(language) ? joinPath(dirLanguage, name) : QString();
}

// Resetting first means entries the file does not set keep their built-in English texts.
QString Load_Language(Texts &texts, const QString &dirLanguage, const QString &language)
{
    texts.resetToDefaults();
    const QString chosen = languageFile(dirLanguage, language);
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) {
        Read_Language_File(texts, chosen);
        return language;
    }
    const QString english = languageFile(dirLanguage, u"English"_s);
    if (QFileInfo(english).isFile()) {
        Read_Language_File(texts, english);
    }
    return u"English"_s;
}

// Wrapping keeps texts that trimming would change. (5, " x") gives "STR5 =  ¶ x¶", and an empty
// text gives "STR5 = ¶¶", which is read back as the empty text.
QString languageFileLine(int number, const QString &text)
{
    const bool wrap = text.isEmpty() || isTrimmedChar(text.front()) || isTrimmedChar(text.back());
    const QString value = wrap ? Pilcrow + text + Pilcrow : text;
    return u"STR%1 = %2"_s.arg(QString::number(number), value);
}

} // namespace ordalis
