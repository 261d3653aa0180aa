#pragma once

#include "base/Workspace.h"
#include "update/PayloadCheck.h"
#include "update/UpdaterLaunch.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace ordalis {

class PingTest;
struct Settings;

// How the echo test before an update ended.
enum class EchoVerdict
{
    Answered,     // the device answered: the update goes on
    NoAnswer,     // echoes went out and the last one was not answered
    Unreachable,  // the test could not be carried out: no address, or an echo could not be sent
    NoPermission, // the test could not be carried out: this user may not send echo requests
    Aborted,      // the test was stopped from outside; nothing is to be told
};

// The verdict of a test that returned `answered`.
[[nodiscard]] EchoVerdict echoVerdict(bool answered, const PingTest &test);

// The texts that tell a failed echo test, in the order they are shown; none for Answered and Aborted.
[[nodiscard]] QList<int> echoFailureTexts(EchoVerdict verdict);

// One update of a device, the same sequence for the update window and `ordalis-cli update`:
// payload check, compilation and saving of the images, echo test, job file, updater. Each step
// returns its outcome; the views decide how to tell it.
class DeviceUpdate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceUpdate)

public:
    DeviceUpdate(Configuration configuration, WorkspaceFolders folders, QObject *parent = nullptr);
    ~DeviceUpdate() override;

    // Finishes an interrupted replacement of the image pair and checks that every enabled uplink
    // rule fits the payload. Throws Error when a file cannot be read.
    PayloadCheck checkPayload();

    // Compiles the configuration and saves the two images as one pair. Throws Error when a file
    // cannot be read or compiled, or the images cannot be saved.
    void saveImages();

    // Runs the echo test against `target`.
    [[nodiscard]] static EchoVerdict testEcho(PingTest &test, const QString &target);

    // Writes the job file with the address and choices of `settings`. Throws Error when it cannot
    // be written.
    void writeJob(const Settings &settings) const;

    // The updater next to this program.
    [[nodiscard]] QString updaterProgram() const;

    // The folder of the two images the updater sends.
    [[nodiscard]] QString imageFolder() const;

    // Starts the updater and waits for its end for at most `limitMs`; `poll` is called at each
    // look with the milliseconds passed. updaterStarted() is emitted once it has been started.
    LaunchOutcome runUpdater(int limitMs, const std::function<void(std::int64_t elapsedMs)> &poll = {});

Q_SIGNALS:
    // The updater has been started and sends the images of `imageFolder` (emitted at most once a
    // run, before its end is reported).
    void updaterStarted(const QString &imageFolder);

private:
    Configuration m_configuration;
    WorkspaceFolders m_folders;
};

} // namespace ordalis
