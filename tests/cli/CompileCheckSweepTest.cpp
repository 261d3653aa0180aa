#include "ConfigGenerator.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ordalis::test;
using namespace Qt::StringLiterals;

namespace {

struct CliRun
{
    bool finished = false; // ended by itself, not by a signal or the time limit
    int exitCode = -1;
    QString err;
};

CliRun runCli(const QStringList &args)
{
    QProcess process;
    process.start(QDir(qEnvironmentVariable("ORDALIS_DIST_DIR")).filePath(u"ordalis-cli"_s), args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode(),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

// Over generated configurations of every shape: a configuration that the compilation refuses is one
// that check reports (exit 1), and one that the windows could have saved passes both.
TEST(CompileCheckSweep, CompileRefusesOnlyWhatCheckReports)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ConfigGenerator generator(20240613);
    QStringList failures;
    int refused = 0;
    for (int i = 0; i < 100; ++i) {
        const GeneratedConfig config = generator.next();
        const QString name = u"%1-%2"_s.arg(QString::number(i), ConfigGenerator::shapeName(config.shape));
        const QString dir = tmp.filePath(name);
        ASSERT_TRUE(ConfigGenerator::write(config, dir)) << name.toStdString();
        const QString what = name + u" ("_s + config.notes.join(u"; "_s) + u")"_s;

        const CliRun check = runCli({u"check"_s, dir});
        const CliRun compile = runCli({u"compile"_s, dir});
        ASSERT_TRUE(check.finished) << "check " << what.toStdString() << "\n" << check.err.toStdString();
        ASSERT_TRUE(compile.finished) << "compile " << what.toStdString() << "\n" << compile.err.toStdString();
        EXPECT_TRUE(check.exitCode == 0 || check.exitCode == 1) << what.toStdString();
        EXPECT_TRUE(compile.exitCode == 0 || compile.exitCode == 1) << what.toStdString();

        if (config.shape != ConfigShape::HandEdited) {
            EXPECT_EQ(check.exitCode, 0) << what.toStdString();
            EXPECT_EQ(compile.exitCode, 0) << what.toStdString() << "\n" << compile.err.toStdString();
        }
        if (compile.exitCode != 0) {
            ++refused;
            if (check.exitCode != 1) {
                failures << what + u"\n    compile: "_s + compile.err.trimmed();
            }
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << "compile refuses, check passes:\n" << failures.join(u'\n').toStdString();
    // The hand-edited shapes do reach the compilation's refusals, or the sweep would prove nothing.
    EXPECT_GT(refused, 5);
}
