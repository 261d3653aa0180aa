#include "CommandLine.h"
#include "Commands.h"

#include "base/LanguageFile.h"
#include "base/LanguageList.h"
#include "base/Startup.h"
#include "base/Texts.h"
#include "base/Workspace.h"
#include "common/Error.h"
#include "update/UpdaterJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace ordalis::cli;

// Prints every UI text as a language-file line, in entry order: the built-in English texts, or
// those of the language named, read from the LANGUAGE folder of the program's data. The output is UTF-8 with a
// byte-order mark, so that it reads back as a language file with the same texts.
int cmdTexts(const QStringList &args)
{
    CommandLine line(u"texts"_s, args);
    line.setDescription(u"Prints every UI text as a language-file line (UTF-8 with a byte-order mark): the\n"
                        "built-in English texts, or those of LANGUAGE read from the LANGUAGE folder.\n"
                        "'ordalis-cli texts > LANGUAGE/Name.lng' starts a new translation."_s);
    line.addPositional(u"LANGUAGE"_s, u"A language of the LANGUAGE folder; English is built in."_s, u"[LANGUAGE]"_s);
    line.addFlag(u"list"_s, u"List the languages and where their files are."_s);
    if (const auto end = line.parse(0, 1)) {
        return *end;
    }
    // The same LANGUAGE folder as the configurator's, made ready as its start makes it.
    const ordalis::DataLocation where = ordalis::Prepare_Data_Location(
        QCoreApplication::applicationDirPath(), qEnvironmentVariable("ORDALIS_WORKSPACE"), ordalis::updaterProgramName());
    const ordalis::WorkspaceFolders folders = ordalis::Set_Workspace_Folders(where.root, false);
    if (line.isSet(u"list"_s)) {
        if (!line.positional().isEmpty()) {
            return line.usageError(u"--list takes no language"_s);
        }
        QString out = u"English (built in)\n"_s;
        for (const QString &file : ordalis::Language_Files(folders.language)) {
            const QString language = ordalis::Language_Of_File(file);
            if (language.compare(u"English"_s, Qt::CaseInsensitive) != 0) {
                out += u"%1\t%2\n"_s.arg(language, QDir::toNativeSeparators(QDir(folders.language).filePath(file)));
            }
        }
        printOut(out);
        return Success;
    }
    ordalis::Texts texts;
    const QString language = line.positional().value(0);
    // English is the built-in table, whatever an English.lng holds.
    if (!language.isEmpty() && language.compare(u"English"_s, Qt::CaseInsensitive) != 0) {
        const QString file = ordalis::languageFile(folders.language, language);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            return line.fail(Usage, u"no language file for '%1' in %2 ('ordalis-cli texts --list' lists them)"_s.arg(
                                        language, QDir::toNativeSeparators(folders.language)));
        }
        try {
            ordalis::Read_Language_File(texts, file);
        } catch (const ordalis::Error &e) {
            return line.fail(Failed, e.message());
        }
    }
    QByteArray out("\xEF\xBB\xBF");
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        out += ordalis::languageFileLine(n, texts.text(n)).toUtf8();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? Success : Failed;
}
