// gen_configs DIR COUNT [SEED]: writes COUNT generated configuration folders into DIR, the shapes
// in turn (valid, edge, hand-edited), and DIR/index.txt with one line per folder saying what it holds.
#include "ConfigGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

// Reads DIR, COUNT and optional SEED. The shapes come from next(), so folder i holds valid, edge
// or hand-edited as i mod 3 is 0, 1 or 2.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool countOk = false;
    bool seedOk = true;
    // COUNT is parsed only when given. SEED defaults to 1 and seedOk starts true, so "gen_configs
    // out 3" gives count 3 and seed 1.
    const int count = args.size() >= 3 ? args.at(2).toInt(&countOk) : 0;
    const qulonglong seed = args.size() >= 4 ? args.at(3).toULongLong(&seedOk) : 1;
    // Bad arguments exit with 2, and file-system failures below exit with 1.
    if (args.size() < 3 || args.size() > 4 || !countOk || count < 0 || !seedOk) {
        std::fputs("Usage: gen_configs DIR COUNT [SEED]\n", stderr);
        return 2;
    }
    const QDir dir(args.at(1));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "gen_configs: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    QFile index(dir.filePath(u"index.txt"_s));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "gen_configs: cannot write %s\n", qPrintable(index.fileName()));
        return 1;
    }
    ordalis::test::ConfigGenerator generator(seed);
    for (int i = 0; i < count; ++i) {
        const ordalis::test::GeneratedConfig config = generator.next();
        // Zero-padding keeps folders in order when listed: i=7 of shape edge gives "0007-edge".
        // Counts above 9999 give longer names.
        const QString name = u"%1-%2"_s.arg(QString::number(i).rightJustified(4, u'0'))
                                 .arg(ordalis::test::ConfigGenerator::shapeName(config.shape));
        // The first failed write stops the run, leaving the folders already written and a partial
        // index.
        if (!ordalis::test::ConfigGenerator::write(config, dir.filePath(name))) {
            std::fprintf(stderr, "gen_configs: cannot write %s\n", qPrintable(dir.filePath(name)));
            return 1;
        }
        index.write((name + u": "_s + config.notes.join(u"; "_s) + u'\n').toUtf8());
    }
    return 0;
}
