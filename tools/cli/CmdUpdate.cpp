/*
 * Implements the update command: after parsing and checking the folder and the dotted address, it
 * fills an UpdateRequest and hands it to DeviceUpdate, whose steps are reported as UpdateStep
 * values. The command follows the run only through three signals: stepFinished prints progress for
 * passed steps, updaterStarted keeps the images sent, and finished turns the UpdateResult into an
 * exit status and stops the event loop. say writes progress to stdout, fail writes the problem to
 * stderr, and exitStatus maps the failing step or the updater's launch outcome onto ExitStatus.
 * The lambdas capture locals by reference, and cmdUpdate does not return before finished has been
 * handled or the run has ended synchronously.
 */
#include "CommandLine.h"
#include "Commands.h"

#include "base/Settings.h"
#include "base/Startup.h"
#include "base/Texts.h"
#include "base/Workspace.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "image/Compile.h"
#include "image/ImageDiff.h"
#include "update/DeviceUpdate.h"
#include "update/EchoClient.h"
#include "update/IpAddress.h"
#include "update/PayloadCheck.h"
#include "update/PingTest.h"
#include "update/UpdaterJob.h"
#include "update/UpdaterLaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace ordalis::cli;

namespace {

// Flushed after each line, so progress shows at once even when stdout is a pipe or a file.
void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Returns the status it is given, so that each case can print and return in one statement.
int fail(int status, const QString &text)
{
    printErr(u"ordalis-cli update: %1\n"_s.arg(text));
    return status;
}

// Tells how the update ended and gives the command's exit status.
int exitStatus(const ordalis::UpdateResult &result, const ordalis::Texts &texts)
{
    // A stored exception is rethrown only to read its message. The Job step maps to JobFailed (6),
    // and every other step to ImageFailed (4).
    if (result.error) {
        try {
            std::rethrow_exception(result.error);
        } catch (const ordalis::Error &e) {
            return fail(result.step == ordalis::UpdateStep::Job ? JobFailed : ImageFailed, e.message());
        }
    }
    if (result.passed) {
        say(u"Update done"_s);
        return Success;
    }
    const ordalis::LaunchOutcome &run = result.updater;
    // Only the payload check and the echo test have their own details. Images, Job and Updater
    // without an exception are judged by the updater's launch outcome below.
    switch (result.step) {
    case ordalis::UpdateStep::PayloadCheck: {
        const ordalis::PayloadCheck &payload = result.payload;
        // Text 30 comes first, followed by the uplink rule number, its NumByte text and the
        // payload size.
        return fail(PayloadTooLarge, u"%1 (uplink rule %2: NumByte '%3', payload size %4)"_s.arg(
                                         texts.text(30), QString::number(payload.row), payload.numByte,
                                         QString::number(payload.payloadSize)));
    }
    case ordalis::UpdateStep::EchoTest: {
        QStringList text;
        // echoFailureTexts gives text numbers. Their texts are joined with single spaces into one
        // message.
        for (const int number : ordalis::echoFailureTexts(result.echo)) {
            text << texts.text(number);
        }
        return fail(DeviceNotFound, text.join(u' '));
    }
    case ordalis::UpdateStep::Images:
    case ordalis::UpdateStep::Job:
    case ordalis::UpdateStep::Updater:
        break;
    }
    switch (run.result) {
    case ordalis::LaunchResult::NotStarted:
        return fail(UpdaterMissing, texts.text(1038) + u" ("_s + run.error + u')');
    case ordalis::LaunchResult::TimedOut:
        // Integer division, so a limit of 90500 ms would be printed as 90 s.
        return fail(UpdaterTimedOut, u"the updater is still running after %1 s; it goes on on its own"_s.arg(
                                         ordalis::UpdaterTimeLimitMs / 1000));
    case ordalis::LaunchResult::Crashed:
        return fail(UpdaterFailed, u"the updater was ended by signal %1"_s.arg(run.signal));
    case ordalis::LaunchResult::Lost:
        return fail(UpdaterFailed, run.error);
    case ordalis::LaunchResult::Finished:
        break;
    }
    // Reached when the updater finished on its own but the result did not pass, so its exit code
    // is the one detail to give.
    return fail(UpdaterFailed, u"the updater ended with exit status %1"_s.arg(run.exitCode));
}

} // namespace

// update DIR --ip A.B.C.D [--option 0|1|2] [--no-read-back]: the device update without windows.
int cmdUpdate(const QStringList &args)
{
    CommandLine line(u"update"_s, args);
    line.setDescription(u"Checks and compiles the configuration in DIR, tests that the device answers at\n"
                        "A.B.C.D, writes the updater job next to the updater and runs the updater."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder."_s, u"DIR"_s);
    line.addValueOption(u"ip"_s, u"A.B.C.D"_s, u"The device address (required; never looked up by name)."_s);
    line.addValueOption(u"option"_s, u"0|1|2"_s,
                        u"0 firmware and configuration (default), 1 firmware, 2 configuration."_s);
    line.addFlag(u"no-read-back"_s, u"Do not read the configuration back after writing it."_s);
    // DIR is optional for the parser, so that a missing folder gets its own message below instead
    // of the generic "missing argument".
    if (const auto end = line.parse(0, 1)) {
        return *end;
    }
    const QString dir = line.positional().value(0);
    const QString ip = line.value(u"ip"_s);
    const bool readBack = !line.isSet(u"no-read-back"_s);
    int option = 0;
    if (line.isSet(u"option"_s)) {
        const QString value = line.value(u"option"_s);
        // Only the exact strings 0, 1 and 2 pass, so "01" or " 1" is refused and toInt below
        // cannot fail.
        if (value != u"0" && value != u"1" && value != u"2") {
            return line.usageError(u"--option must be 0, 1 or 2, not '%1'"_s.arg(value));
        }
        option = value.toInt();
    }
    // When both are missing, the folder is named first.
    if (dir.isEmpty() || ip.isEmpty()) {
        return line.usageError(dir.isEmpty() ? u"no configuration folder given"_s
                                             : u"no device address given (--ip)"_s);
    }
    // Only a dotted address: the command never asks a name service.
    const std::optional<ordalis::IpParts> parts = ordalis::Split_IP_Address(ip);
    // Split_IP_Address returns nothing for text that is not four parts from 0 to 255. Such input
    // is a usage error, and no lookup is tried.
    if (!parts) {
        return line.usageError(u"'%1' is not a device address A.B.C.D with parts 0 to 255"_s.arg(ip));
    }
    if (!QFileInfo(dir).isDir()) {
        return line.fail(Usage, u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
    }

    // The job, the updater and MASTER are those of the data folder, as for the configurator.
    const ordalis::DataLocation where =
        ordalis::Prepare_Data_Location(QCoreApplication::applicationDirPath(),
                                       qEnvironmentVariable("ORDALIS_WORKSPACE"), ordalis::updaterProgramName());
    const ordalis::WorkspaceFolders folders = ordalis::Set_Workspace_Folders(where.root, false);
    // The configuration is named by the folder's last path component and located by its absolute
    // native path.
    const ordalis::Configuration c =
        ordalis::Set_Files(QFileInfo(dir).fileName(), QDir::toNativeSeparators(QFileInfo(dir).absoluteFilePath()));
    const ordalis::Texts texts;

    // The address is rebuilt from the four parts, so every step uses the split form and not the
    // text as typed.
    const QString target = QStringList{(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]}.join(u'.');
    // The echo client is owned here. PingTest keeps a reference to it, and the request keeps a
    // pointer to ping, so both locals must outlive the update run.
    const std::unique_ptr<ordalis::EchoClient> echo = ordalis::createSystemEchoClient();
    ordalis::LiteralResolver resolver;
    ordalis::PingTest ping(*echo, resolver);
    ordalis::UpdateRequest request;
    // The same address goes into the settings and into the request target, together with the
    // chosen option and the read-back flag.
    request.settings.lastIpAddress = target;
    request.settings.updateOption = option;
    request.settings.readBack = readBack;
    request.target = target;
    request.echo = &ping;

    ordalis::DeviceUpdate update(c, folders);
    // Only passed steps print here. A failed step is reported once, through finished and
    // exitStatus.
    QObject::connect(&update, &ordalis::DeviceUpdate::stepFinished, [&](ordalis::UpdateStep step, bool passed) {
        if (!passed) {
            return;
        }
        switch (step) {
        case ordalis::UpdateStep::PayloadCheck:
            say(u"Payload check passed"_s);
            return;
        case ordalis::UpdateStep::Images:
            say(u"Images written to %1"_s.arg(ordalis::joinPath(c.folder, u"bin"_s)));
            // The address as every step uses it (leading zeros dropped).
            say(u"Testing the device at %1"_s.arg(update.request().target));
            return;
        case ordalis::UpdateStep::EchoTest:
            say(u"The device answered"_s);
            return;
        case ordalis::UpdateStep::Job:
            say(u"Job written to %1"_s.arg(
                ordalis::joinPath(folders.exe, QString::fromLatin1(ordalis::UpdaterJobFileName))));
            say(u"Running %1"_s.arg(update.updaterProgram()));
            return;
        // The updater's own ending is reported by the finished handler, not here.
        case ordalis::UpdateStep::Updater:
            return;
        }
    });
    // The images handed to the updater are kept, so that the next update can say what it changes.
    QObject::connect(&update, &ordalis::DeviceUpdate::updaterStarted, [&](const QString &) {
        // Failing to keep the images is only reported. It does not change the exit status.
        try {
            ordalis::keepSentImages(c.folder);
        } catch (const ordalis::Error &e) {
            say(u"The images sent are not kept: %1"_s.arg(e.message()));
        }
    });
    // Stays Success only when finished never fires; otherwise the handler overwrites it.
    int status = Success;
    QObject::connect(&update, &ordalis::DeviceUpdate::finished, [&](const ordalis::UpdateResult &result) {
        status = exitStatus(result, texts);
        // exit() makes exec() below return. Called before exec() has started, it has no effect.
        QCoreApplication::exit(status);
    });
    update.start(request);
    // The quick steps run at once; the echo test and the wait for the updater run between events.
    if (update.running()) {
        QCoreApplication::exec();
    }
    return status;
}
