#pragma once

#include <QByteArray>
#include <QString>

namespace ordalis {

struct Configuration;
struct Settings;
struct WorkspaceFolders;

// The job file the updater reads from its own folder.
inline constexpr char UpdaterJobFileName[] = "Divorovu_Rozara.xml";

// The updater program's file name on this platform.
[[nodiscard]] QString updaterProgramName();

// What one update transfers and where.
struct UpdaterJob
{
    QString ipAddress;    // the device address, dotted
    int updateOption = 0; // 0 firmware and configuration, 1 firmware, 2 configuration
    bool readBack = true;
    QString dirMaster;  // folder of the firmware image
    QString dirProject; // folder of the configuration, whose bin folder holds the two images
};

// The job file's content: the device address, its ports and protection, and one operation per
// transfer (firmware, parameter bank, rule bank) for the update option. Throws Error for an update
// option other than 0, 1 or 2.
[[nodiscard]] QByteArray updaterJobXml(const UpdaterJob &job);

// Replaces the job file in `dirExe` atomically. Throws Error when it cannot be written.
void writeUpdaterJob(const UpdaterJob &job, const QString &dirExe);

// Writes the job file of an update of `configuration`: the device address, update option and read
// back of `settings`, the firmware folder of `folders`, next to the program in `folders`.
void Compile_XML_Parameter_New_Boot(const Settings &settings, const WorkspaceFolders &folders,
                                    const Configuration &configuration);

} // namespace ordalis
