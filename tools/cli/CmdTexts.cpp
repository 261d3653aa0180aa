#include "Commands.h"

#include "common/Error.h"
#include "base/Texts.h"
#include "base/LanguageFile.h"
#include "base/Startup.h"
#include "base/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

// Prints every UI text as a language-file line, in entry order: the built-in English texts, or
// those of the language named, read from the LANGUAGE folder next to the program. The output is
// UTF-8 with a byte-order mark, so that it reads back as a language file with the same texts.
int cmdTexts(const QStringList &args)
{
    if (args.size() > 1) {
        std::fputs("Usage: ordalis-cli texts [LANGUAGE]\n", stderr);
        return 2;
    }
    const ordalis::WorkspaceFolders folders =
        ordalis::Set_Workspace_Folders(QCoreApplication::applicationDirPath(), false);
    ordalis::Texts texts;
    if (!args.isEmpty()) {
        const QString &language = args.first();
        const QString file = ordalis::languageFile(folders.language, language);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            std::fprintf(stderr, "ordalis-cli: no language file for '%s' in %s\n", language.toLocal8Bit().constData(),
                         QDir::toNativeSeparators(folders.language).toLocal8Bit().constData());
            return 1;
        }
        try {
            ordalis::Read_Language_File(texts, file);
        } catch (const ordalis::Error &e) {
            std::fprintf(stderr, "ordalis-cli: %s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
    }
    QByteArray out("\xEF\xBB\xBF");
    for (int n = 0; n < ordalis::Texts::Count; ++n) {
        out += ordalis::languageFileLine(n, texts.text(n)).toUtf8();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
