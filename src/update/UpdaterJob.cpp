/*
 * Builds the XML job file the updater reads and writes it next to the program. updaterJobXml puts
 * the device address, fixed ports and protection under the root element, then one Operation per
 * transfer that the update option selects, each filled by appendOperation from a Transfer.
 * Compile_XML_Parameter_New_Boot gathers the address, option and read back from the settings, and
 * writeUpdaterJob replaces the file in one step.
 */
#include "update/UpdaterJob.h"

#include "base/Maker.h"
#include "base/ProductVersion.h"
#include "base/Settings.h"
#include "base/Workspace.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "common/Xml.h"

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

// The values in which the three kinds of transfer differ.
struct Transfer
{
    // The full path of the image to transfer.
    QString fileName;
    const char *startAddress;
    const char *bankType;
    const char *writeCss;
    const char *writeInternalData;
};

// Every operation gets the same elements in the same order; only the Transfer fields, read back
// and the last flag vary between them.
void appendOperation(pugi::xml_node &operations, const Transfer &transfer, bool readBack, bool last)
{
    pugi::xml_node op = operations.append_child("Operation");
    // Protection and the device address are left empty in each operation; the address is given
    // once at the root as IP_Address_Dev.
    xml::appendTextElement(op, "Ope_Protection_Enabled", QString());
    xml::appendTextElement(op, "Ope_GoToBoot_Before", u"0"_s);
    xml::appendTextElement(op, "Ope_GoToApp_Before", u"0"_s);
    xml::appendTextElement(op, "Ope_IP_Address", QString());
    xml::appendTextElement(op, "Ope_Port", u"2008"_s);
    xml::appendTextElement(op, "Ope_Port_Sec", u"2007"_s);
    xml::appendTextElement(op, "Ope_Erase_Memory", u"0"_s);
    xml::appendTextElement(op, "Ope_FileName", transfer.fileName);
    xml::appendTextElement(op, "Ope_Start_Address", QString::fromLatin1(transfer.startAddress));
    xml::appendTextElement(op, "Ope_Memory_Type", u"0"_s);
    xml::appendTextElement(op, "Ope_Bank_Type", QString::fromLatin1(transfer.bankType));
    xml::appendTextElement(op, "Ope_Read_Back", readBack ? u"1"_s : u"0"_s);
    xml::appendTextElement(op, "Ope_Write_CSS", QString::fromLatin1(transfer.writeCss));
    xml::appendTextElement(op, "Ope_Address_CSS", u"0x07A00"_s);
    xml::appendTextElement(op, "Ope_Command_CSS", u"0x02"_s);
    xml::appendTextElement(op, "Ope_Write_Internal_Data", QString::fromLatin1(transfer.writeInternalData));
    xml::appendTextElement(op, "Ope_WID_Address", u"0x07810"_s);
    xml::appendTextElement(op, "Ope_WID_Command", u"0x02"_s);
    xml::appendTextElement(op, "Ope_WID_Data", u"0x00, 0x00, 0x00, 0x01"_s);
    // The device returns to its application only after the last transfer of the job.
    xml::appendTextElement(op, "Ope_GoToApp_After", last ? u"1"_s : u"0"_s);
}

} // namespace

// Windows needs the .exe suffix to find the program in Dir_Exe; other platforms use the bare name.
QString updaterProgramName()
{
#ifdef Q_OS_WIN
    return u"Divorovu_Rozara.exe"_s;
#else
    return u"Divorovu_Rozara"_s;
#endif
}

QByteArray updaterJobXml(const UpdaterJob &job)
{
    // Rejected before anything is built, so an unknown option never yields a job without
    // operations.
    if (job.updateOption < 0 || job.updateOption > 2) {
        throw Error(u"Unknown update option %1: it must be 0, 1 or 2"_s.arg(job.updateOption));
    }
    pugi::xml_document doc;
    pugi::xml_node root = xml::reset(doc, "Divorovu_Rozara");
    xml::appendTextElement(root, "Version", u"1000"_s);
    xml::appendTextElement(root, "Title", QString::fromUtf16(MakerName) + u" - "_s + QString::fromUtf16(SoftwareCode) + u" Divorovu Rozara"_s);
    xml::appendTextElement(root, "IP_Address_Dev", job.ipAddress);
    xml::appendTextElement(root, "Application_Port", u"10000"_s);
    xml::appendTextElement(root, "Boot_Port", u"2008"_s);
    xml::appendTextElement(root, "Boot_Port_Sec", u"2007"_s);
    xml::appendTextElement(root, "Address_Protection", u"0x07800"_s);
    pugi::xml_node protections = root.append_child("Protections");
    xml::appendTextElement(protections, "Protection", u"0x407"_s);

    pugi::xml_node operations = root.append_child("Operations");
    // Option 0 selects both transfers, 1 only the firmware and 2 only the configuration. The
    // firmware is the last transfer only with option 1; with option 0 the order is firmware,
    // bank1, bank2 and only bank2 sends the device back to its application.
    const bool firmware = job.updateOption == 0 || job.updateOption == 1;
    const bool configuration = job.updateOption == 0 || job.updateOption == 2;
    const QString bin = joinPath(job.dirProject, u"bin"_s);
    if (firmware) {
        // The firmware image comes from the master folder, goes to 0x8000 as bank type 1 and is
        // the only transfer that writes CSS.
        appendOperation(operations, {joinPath(job.dirMaster, u"Sim52Q07.sim"_s), "0x8000", "1", "1", "0"}, job.readBack,
                        !configuration);
    }
    if (configuration) {
        // Both banks come from the configuration's bin folder; bank1 is the only transfer that
        // writes the internal data.
        appendOperation(operations, {joinPath(bin, u"bank1.bin"_s), "0x07000", "2", "0", "1"}, job.readBack, false);
        appendOperation(operations, {joinPath(bin, u"bank2.bin"_s), "0x80000", "2", "0", "0"}, job.readBack, true);
    }
    return xml::serialize(doc);
}

void writeUpdaterJob(const UpdaterJob &job, const QString &dirExe)
{
    // The job file name is fixed, because the updater looks for it in its own folder.
    writeFileAtomic(joinPath(dirExe, QString::fromLatin1(UpdaterJobFileName)), updaterJobXml(job));
}

void Compile_XML_Parameter_New_Boot(const Settings &settings, const WorkspaceFolders &folders,
                                    const Configuration &configuration)
{
    // The values follow UpdaterJob's field order: address, update option, read back, firmware
    // folder, configuration folder.
    writeUpdaterJob({settings.lastIpAddress, settings.updateOption, settings.readBack, folders.master,
                     configuration.folder},
                    folders.exe);
}

} // namespace ordalis
