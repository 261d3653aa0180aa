#include "Commands.h"

#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Workspace.h"
#include "image/Compile.h"
#include "update/EchoClient.h"
#include "common/Error.h"
#include "update/IpAddress.h"
#include "common/Paths.h"
#include "update/PayloadCheck.h"
#include "update/PingTest.h"
#include "update/UpdaterJob.h"
#include "update/UpdaterLaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Exit statuses of the update command, one per step that can stop it.
enum UpdateStatus
{
    Updated = 0,
    UpdaterFailed = 1,   // the updater ran and reported a failure
    Usage = 2,           // wrong arguments
    PayloadTooLarge = 3, // an enabled uplink rule does not fit the payload
    ImageFailed = 4,     // the configuration could not be read, compiled or saved
    DeviceNotFound = 5,  // the device did not answer, or the echo could not be sent
    JobFailed = 6,       // the job file could not be written
    UpdaterMissing = 7,  // the updater could not be started
    UpdaterTimedOut = 8, // the updater was still running after the time limit
};

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

int fail(int status, const QString &text)
{
    std::fprintf(stderr, "ordalis-cli update: %s\n", text.toLocal8Bit().constData());
    return status;
}

int usage(const QString &problem = QString())
{
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "ordalis-cli update: %s\n", problem.toLocal8Bit().constData());
    }
    std::fputs("Usage: ordalis-cli update DIR --ip A.B.C.D [--option 0|1|2] [--no-read-back]\n"
               "  Checks and compiles the configuration in DIR, tests that the device answers at A.B.C.D,\n"
               "  writes the updater job next to this tool and runs the updater.\n"
               "  --option 0 firmware and configuration (default), 1 firmware, 2 configuration\n"
               "Exit status: 0 updated, 1 updater reported a failure, 2 usage, 3 payload check failed,\n"
               "  4 configuration could not be compiled or saved, 5 device not found or echo impossible,\n"
               "  6 job file not written, 7 updater not started, 8 updater still running after 150 s\n",
               stderr);
    return Usage;
}

} // namespace

// update DIR --ip A.B.C.D [--option 0|1|2] [--no-read-back]: the device update without windows.
int cmdUpdate(const QStringList &args)
{
    QString dir;
    QString ip;
    int option = 0;
    bool readBack = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--help" || arg == u"-h") {
            usage();
            return Updated;
        }
        if (arg == u"--ip" || arg == u"--option") {
            if (i + 1 >= args.size()) {
                return usage(u"%1 needs a value"_s.arg(arg));
            }
            const QString value = args[++i];
            if (arg == u"--ip") {
                ip = value;
            } else if (value == u"0" || value == u"1" || value == u"2") {
                option = value.toInt();
            } else {
                return usage(u"--option must be 0, 1 or 2, not '%1'"_s.arg(value));
            }
        } else if (arg == u"--no-read-back") {
            readBack = false;
        } else if (arg.startsWith(u'-') || !dir.isEmpty()) {
            return usage(u"unexpected argument '%1'"_s.arg(arg));
        } else {
            dir = arg;
        }
    }
    if (dir.isEmpty() || ip.isEmpty()) {
        return usage(dir.isEmpty() ? u"no configuration folder given"_s : u"no device address given (--ip)"_s);
    }
    // Only a dotted address: the command never asks a name service.
    const std::optional<ordalis::IpParts> parts = ordalis::Split_IP_Address(ip);
    if (!parts) {
        return usage(u"'%1' is not a device address A.B.C.D with parts 0 to 255"_s.arg(ip));
    }
    if (!QFileInfo(dir).isDir()) {
        return usage(u"the configuration folder %1 does not exist"_s.arg(QDir::toNativeSeparators(dir)));
    }

    ordalis::WorkspaceFolders folders;
    folders.exe = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    folders.master = ordalis::joinPath(folders.exe, u"MASTER"_s);
    const ordalis::Configuration c = ordalis::Set_Files(
        QFileInfo(dir).fileName(), QDir::toNativeSeparators(QFileInfo(dir).absoluteFilePath()));
    const ordalis::Texts texts;

    try {
        ordalis::recoverBankPair(ordalis::bankFolderPath(c.folder));
        const ordalis::PayloadCheck payload = ordalis::checkUplinkPayload(c.parGenFile, c.loRaWANRulesFile);
        if (!payload.passed) {
            return fail(PayloadTooLarge, u"%1 (uplink rule %2: NumByte '%3', payload size %4)"_s.arg(
                                             texts.text(30), QString::number(payload.row), payload.numByte,
                                             QString::number(payload.payloadSize)));
        }
        say(u"Payload check passed"_s);
        const ordalis::CompiledBanks banks =
            ordalis::Compile_Banks(c.parGenFile, c.loRaWANRulesFile, c.modbusRulesFile);
        ordalis::Save_Banks(banks, c.folder);
        say(u"Images written to %1"_s.arg(ordalis::joinPath(c.folder, u"bin"_s)));
    } catch (const ordalis::Error &e) {
        return fail(ImageFailed, e.message());
    }

    const QString target = QStringList{(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]}.join(u'.');
    say(u"Testing the device at %1"_s.arg(target));
    const std::unique_ptr<ordalis::EchoClient> echo = ordalis::createSystemEchoClient();
    ordalis::LiteralResolver resolver;
    ordalis::PingTest ping(*echo, resolver);
    if (!ping.Send_Ping(target)) {
        if (ping.ping_res == 2) {
            return fail(DeviceNotFound, texts.text(1036));
        }
        QString text = texts.text(1037);
        if (ping.failure == ordalis::PingFailure::NoPermission) {
            text += u' ' + texts.text(1039);
        }
        return fail(DeviceNotFound, text);
    }
    say(u"The device answered"_s);

    ordalis::Settings settings;
    settings.lastIpAddress = target;
    settings.updateOption = option;
    settings.readBack = readBack;
    try {
        ordalis::Compile_XML_Parameter_New_Boot(settings, folders, c);
    } catch (const ordalis::Error &e) {
        return fail(JobFailed, e.message());
    }
    say(u"Job written to %1"_s.arg(ordalis::joinPath(folders.exe, QString::fromLatin1(ordalis::UpdaterJobFileName))));

    const QString updater = ordalis::joinPath(folders.exe, ordalis::updaterProgramName());
    say(u"Running %1"_s.arg(updater));
    const ordalis::LaunchOutcome run = ordalis::Start_Program(updater, QString(), false);
    switch (run.result) {
    case ordalis::LaunchResult::NotStarted:
        return fail(UpdaterMissing, texts.text(1038) + u" ("_s + run.error + u')');
    case ordalis::LaunchResult::TimedOut:
        return fail(UpdaterTimedOut, u"the updater is still running after %1 s; it goes on on its own"_s.arg(
                                         ordalis::UpdaterTimeLimitMs / 1000));
    case ordalis::LaunchResult::Crashed:
        return fail(UpdaterFailed, u"the updater was ended by signal %1"_s.arg(run.signal));
    case ordalis::LaunchResult::Lost:
        return fail(UpdaterFailed, run.error);
    case ordalis::LaunchResult::Finished:
        break;
    }
    if (run.exitCode != 0) {
        return fail(UpdaterFailed, u"the updater ended with exit status %1"_s.arg(run.exitCode));
    }
    say(u"Update done"_s);
    return Updated;
}
