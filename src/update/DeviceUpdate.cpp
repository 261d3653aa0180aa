#include "update/DeviceUpdate.h"

#include "base/Settings.h"
#include "common/Paths.h"
#include "image/Compile.h"
#include "update/PingTest.h"
#include "update/UpdaterJob.h"

namespace ordalis {

EchoVerdict echoVerdict(bool answered, const PingTest &test)
{
    if (answered) {
        return EchoVerdict::Answered;
    }
    if (test.failure == PingFailure::Aborted) {
        return EchoVerdict::Aborted;
    }
    // The last echo went out and was not answered: the device is not there.
    if (test.ping_res == 2) {
        return EchoVerdict::NoAnswer;
    }
    return test.failure == PingFailure::NoPermission ? EchoVerdict::NoPermission : EchoVerdict::Unreachable;
}

QList<int> echoFailureTexts(EchoVerdict verdict)
{
    switch (verdict) {
    case EchoVerdict::NoAnswer:
        return {1036};
    case EchoVerdict::Unreachable:
        return {1037};
    case EchoVerdict::NoPermission:
        return {1037, 1039};
    case EchoVerdict::Answered:
    case EchoVerdict::Aborted:
        break;
    }
    return {};
}

DeviceUpdate::DeviceUpdate(Configuration configuration, WorkspaceFolders folders, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_folders(std::move(folders))
{
}

DeviceUpdate::~DeviceUpdate() = default;

PayloadCheck DeviceUpdate::checkPayload()
{
    const Configuration &c = m_configuration;
    recoverBankPair(bankFolderPath(c.folder));
    return checkUplinkPayload(c.parGenFile, c.loRaWANRulesFile);
}

void DeviceUpdate::saveImages()
{
    const Configuration &c = m_configuration;
    Save_Banks(Compile_Banks(c.parGenFile, c.loRaWANRulesFile, c.modbusRulesFile), c.folder);
}

EchoVerdict DeviceUpdate::testEcho(PingTest &test, const QString &target)
{
    const bool answered = test.Send_Ping(target);
    return echoVerdict(answered, test);
}

void DeviceUpdate::writeJob(const Settings &settings) const
{
    Compile_XML_Parameter_New_Boot(settings, m_folders, m_configuration);
}

QString DeviceUpdate::updaterProgram() const
{
    return joinPath(m_folders.exe, updaterProgramName());
}

QString DeviceUpdate::imageFolder() const
{
    return bankFolderPath(m_configuration.folder);
}

LaunchOutcome DeviceUpdate::runUpdater(int limitMs, const std::function<void(std::int64_t elapsedMs)> &poll)
{
    bool told = false;
    const auto tellStarted = [this, &told] {
        if (!told) {
            told = true;
            Q_EMIT updaterStarted(imageFolder());
        }
    };
    const LaunchOutcome outcome =
        Start_Program(updaterProgram(), QString(), false, limitMs, [&](std::int64_t elapsedMs) {
            tellStarted();
            if (poll) {
                poll(elapsedMs);
            }
        });
    // A run that ended before the first look was started too.
    if (outcome.result != LaunchResult::NotStarted) {
        tellStarted();
    }
    return outcome;
}

} // namespace ordalis
