/*
 * Runs the texts command of a copied command-line tool, which prints every user text as a line
 * STRn = text. The texts are either the built-in English ones or English with a named language
 * file from the LANGUAGE folder applied over it. The fixture copies the tool into a temporary
 * folder with an empty LANGUAGE folder beside it, and the tests write the language files they need
 * there. readBack turns the printed output back into a text list through decodeLanguageFile and
 * Apply_Language_Text, so each test compares texts rather than raw bytes.
 */
#include "base/Texts.h"
#include "base/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// ordalis-cli copied into a folder of its own, with a LANGUAGE folder next to it.
class TextsCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A GTEST_SKIP in SetUp also skips the test body.
        const QString dist = qEnvironmentVariable("ORDALIS_DIST_DIR");
        if (dist.isEmpty()) {
            GTEST_SKIP() << "ORDALIS_DIST_DIR is not set";
        }
#ifdef Q_OS_WIN
        const QString name = u"ordalis-cli.exe"_s;
#else
        const QString name = u"ordalis-cli"_s;
#endif
        m_program = m_dir.filePath(name);
        ASSERT_TRUE(QFile::copy(QDir(dist).filePath(name), m_program));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"LANGUAGE"_s));
    }

    struct Result
    {
        int status;
        QByteArray out;
        QByteArray err;
    };

    // The texts subcommand goes ahead of the given arguments. The exit code and both streams are
    // read after waitForFinished returns, which with no argument waits up to Qt's default of 30
    // seconds.
    Result run(const QStringList &args)
    {
        QProcess process;
        process.start(m_program, QStringList{u"texts"_s} + args);
        EXPECT_TRUE(process.waitForFinished());
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    void writeLanguage(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(u"LANGUAGE/"_s + name + u".lng"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Reads the command's output back as a language file over texts that are all different.
    static QStringList readBack(const QByteArray &out)
    {
        // Every entry starts as not set, so an entry missing from the output stays not set and
        // fails the comparison instead of keeping a default text.
        ordalis::Texts texts;
        for (int n = 0; n < ordalis::Texts::Count; ++n) {
            texts.set(n, u"not set"_s);
        }
        ordalis::Apply_Language_Text(texts, ordalis::decodeLanguageFile(out));
        return texts.all();
    }

    QTemporaryDir m_dir;
    QString m_program;
};

TEST_F(TextsCommand, BuiltInEnglish_OneLinePerEntryThatReadsBack)
{
    const Result r = run({});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    ASSERT_TRUE(r.out.startsWith("\xEF\xBB\xBF"));
    // The output starts with a three-byte prefix that mid(3) drops and ends with a newline, so
    // splitting gives Count lines plus one empty last piece.
    const QList<QByteArray> lines = r.out.mid(3).split('\n');
    ASSERT_EQ(lines.size(), ordalis::Texts::Count + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        ASSERT_TRUE(lines.at(n).startsWith("STR" + QByteArray::number(n) + " = ")) << lines.at(n).constData();
    }
    EXPECT_EQ(lines.at(17), "STR17 = Update Device UDP");
    EXPECT_EQ(lines.at(11), "STR11 = \xC2\xB6Opened Configuration of the Converter : \xC2\xB6");

    const QStringList english = ordalis::Texts().all();
    // Reading the output back gives exactly the built-in English list, so every entry survives the
    // round trip through the language-file format.
    EXPECT_EQ(readBack(r.out), english);
}

TEST_F(TextsCommand, NamedLanguage_AppliedOverEnglish)
{
    // The byte E8 reads back as U+00E8. An entry holding only the B6 byte reads back empty, and B6
    // on both sides of " / " leaves " / ". STR13, absent from the file, keeps its English text,
    // Options.
    writeLanguage(u"Italiano"_s, "STR12 = Informazioni \xE8\nSTR7 = \xB6\nSTR306 = \xB6 / \xB6\n");
    const Result r = run({u"Italiano"_s});
    ASSERT_EQ(r.status, 0) << r.err.constData();

    const QStringList texts = readBack(r.out);
    EXPECT_EQ(texts.at(12), u"Informazioni \u00E8"_s);
    EXPECT_EQ(texts.at(7), QString());
    EXPECT_EQ(texts.at(306), u" / "_s);
    EXPECT_EQ(texts.at(13), u"Options"_s);
}

TEST_F(TextsCommand, BadArguments_ClearErrorAndNoTexts)
{
    writeLanguage(u"Italiano"_s, "STR12 = Informazioni\n");
    // Each bad call exits 2 with an error and nothing on standard output. The three calls are: a
    // language that has no file, a name holding a path (which from the tool's folder would reach
    // the existing Italiano file), and an extra second argument.
    const struct
    {
        QStringList args;
        int status;
    } cases[] = {
        {{u"Deutsch"_s}, 2},
        {{u"../LANGUAGE/Italiano"_s}, 2},
        {{u"Italiano"_s, u"extra"_s}, 2},
    };
    for (const auto &c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
