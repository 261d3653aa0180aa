#include "Batch.h"
#include "CommandLine.h"
#include "Commands.h"

#include "comm_settings/CommCheck.h"
#include "comm_settings/CommParams.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "base/Texts.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"
#include "rules/RulesLoad.h"
#include "update/PayloadCheck.h"
#include "image/Compile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::cli;

namespace {

// The problems found: one line each as "FILE: message", or with --json one object each (file,
// row, field, message) in an array printed at the end. Remembers which files have one.
class ProblemReport
{
public:
    // `folder`: in a check of several folders, the folder the problems belong to; it leads each line
    // and is given in each JSON object, and the lines are kept for text() instead of printed.
    explicit ProblemReport(bool json, QString folder = {}) : m_json(json), m_folder(std::move(folder)) {}

    // `row` is the grid row counted from 1 (0: the problem is not in a row); `field` the column or
    // setting it concerns, when known.
    void add(const QString &fileName, const QString &message, int row = 0, const QString &field = {})
    {
        if (m_json) {
            QJsonObject entry{{u"file"_s, fileName},
                              {u"row"_s, row > 0 ? QJsonValue(row) : QJsonValue()},
                              {u"field"_s, field.isEmpty() ? QJsonValue() : QJsonValue(field)},
                              {u"message"_s, message}};
            if (!m_folder.isEmpty()) {
                entry.insert(u"folder"_s, m_folder);
            }
            m_entries.append(entry);
        } else if (!m_folder.isEmpty()) {
            m_text += u"%1: %2: %3\n"_s.arg(m_folder, fileName, message);
        } else {
            printOut(u"%1: %2\n"_s.arg(fileName, message));
        }
        m_files.insert(fileName);
    }

    // A warning: printed as a problem is (marked "warning" in JSON), but it fails nothing.
    void warn(const QString &fileName, const QString &message, const QString &field)
    {
        if (m_json) {
            QJsonObject entry{{u"file"_s, fileName},
                              {u"row"_s, QJsonValue()},
                              {u"field"_s, field},
                              {u"message"_s, message},
                              {u"warning"_s, true}};
            if (!m_folder.isEmpty()) {
                entry.insert(u"folder"_s, m_folder);
            }
            m_entries.append(entry);
        } else {
            printOut(m_folder.isEmpty() ? u"%1: %2\n"_s.arg(fileName, message)
                                        : u"%1: %2: %3\n"_s.arg(m_folder, fileName, message));
        }
    }

    [[nodiscard]] bool has(const QString &fileName) const { return m_files.contains(fileName); }
    [[nodiscard]] bool empty() const { return m_files.isEmpty(); }
    [[nodiscard]] bool json() const { return m_json; }
    // A folder's lines, kept for printing in the order of the folders.
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] const QJsonArray &entries() const { return m_entries; }

    // Adds the JSON objects of a folder's report to this one.
    void append(const QJsonArray &entries)
    {
        for (const QJsonValue &entry : entries) {
            m_entries.append(entry);
        }
    }

    // Prints the JSON array, or the line that says all passed.
    void finish() const
    {
        if (m_json) {
            printOut(QString::fromUtf8(QJsonDocument(m_entries).toJson(QJsonDocument::Indented)));
        } else if (empty()) {
            printOut(u"All checks passed\n"_s);
        }
    }

private:
    bool m_json = false;
    QString m_folder;
    QString m_text;
    QJsonArray m_entries;
    QSet<QString> m_files;
};

// Runs `step`; an Error it throws is reported under `fileName`. False when it threw.
template <typename Step> bool readStep(ProblemReport &report, const QString &fileName, Step &&step)
{
    try {
        step();
        return true;
    } catch (const Error &e) {
        report.add(fileName, e.message());
        return false;
    }
}

QString surplusMessage(const Texts &texts, int textNumber, int surplus)
{
    // The window's own warning, without its question.
    const QString text = surplusWarning(texts, textNumber, surplus);
    const qsizetype question = text.indexOf(u". "_s);
    return question > 0 ? text.left(question + 1) : text;
}

// The file a compilation error concerns: the one whose path the message names.
QString fileOfCompileError(const QString &message, const QStringList &paths, const QStringList &names)
{
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (message.contains(QDir::toNativeSeparators(paths[i]))) {
            return names[i];
        }
    }
    return {};
}

// What the check of one folder among several gave: whether it failed, its lines or its JSON objects.
struct FolderCheck
{
    bool failed = false;
    QString text;
    QJsonArray entries;
};

// Runs every check on the configuration in `dir` and reports its problems.
void checkFolder(const QString &dir, const Texts &texts, ProblemReport &report);

} // namespace

// check DIR...: the checks the editing windows run before saving, the payload check of the update,
// and last the image compilation in memory. Each file's problems are printed under its name, each
// problem once; with several folders, under the folder's name too.
int cmdCheck(const QStringList &args)
{
    CommandLine line(u"check"_s, args);
    line.setDescription(u"Runs on the configuration in DIR the checks of the communication settings, the\n"
                        "LoRaWAN rules and the Modbus requests windows, the payload check of the update,\n"
                        "and last the compilation of the images in memory (nothing is written). Prints one\n"
                        "line per failure; exit status 0 when all pass, 1 otherwise.\n"
                        "With several folders, each is checked on its own in this process (--jobs N: N at a\n"
                        "time): its failures lead by its name, then a line for the folder, and last a summary."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder; several may follow."_s, u"DIR..."_s);
    line.addFlag(u"json"_s, u"Print the failures as a JSON array of {file, row, field, message}."_s);
    addJobsOption(line, u"Check"_s);
    int jobs = 1;
    if (const auto end = parseFolders(line, jobs)) {
        return *end;
    }
    const QStringList dirs = line.positional();
    const Texts texts;
    ProblemReport report(line.isSet(u"json"_s));
    if (dirs.size() == 1) {
        const QString dir = QDir(dirs.first()).absolutePath();
        if (!QFileInfo(dir).isDir()) {
            return line.fail(Usage,
                             u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
        }
        checkFolder(dir, texts, report);
        report.finish();
        return report.empty() ? Success : Failed;
    }
    // Several folders in this process, `jobs` at a time: each folder's problems under its name, a line
    // per folder, then a summary, in the order given. A folder that fails changes nothing for the next.
    const bool json = report.json();
    const std::vector<FolderCheck> folders = runBatch<FolderCheck>(dirs.size(), jobs, [&](qsizetype i) {
        const QString dir = QDir(dirs.at(i)).absolutePath();
        const QString name = QDir::toNativeSeparators(dirs.at(i));
        ProblemReport folder(json, name);
        FolderCheck result;
        if (!QFileInfo(dir).isDir()) {
            const QString missing = u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir));
            if (json) {
                folder.add({}, missing);
            } else {
                result.text = u"%1: FAILED: %2\n"_s.arg(name, missing);
            }
            result.failed = true;
        } else {
            checkFolder(dir, texts, folder);
            result.failed = !folder.empty();
            result.text = folder.text() +
                          (result.failed ? u"%1: FAILED\n"_s.arg(name) : u"%1: all checks passed\n"_s.arg(name));
        }
        result.entries = folder.entries();
        return result;
    });
    qsizetype failed = 0;
    QString out;
    for (const FolderCheck &folder : folders) {
        failed += folder.failed ? 1 : 0;
        out += folder.text;
        report.append(folder.entries);
    }
    if (json) {
        report.finish();
    } else {
        printOut(out + u"%1 folders: %2 passed, %3 failed\n"_s.arg(QString::number(dirs.size()),
                                                                  QString::number(dirs.size() - failed),
                                                                  QString::number(failed)));
    }
    return failed == 0 ? Success : Failed;
}

namespace {

void checkFolder(const QString &dir, const Texts &texts, ProblemReport &report)
{
    const QString parGenName = u"ParGen.xml"_s;
    const QString loraName = u"LoRaWAN_SetAccess.xml"_s;
    const QString modbusName = u"ModbusM_SetAccess.xml"_s;
    const QString fileParGen = joinPath(dir, parGenName);
    const QString fileLoRaWAN = joinPath(dir, loraName);
    const QString fileModbus = joinPath(dir, modbusName);

    // The communication settings. When ParGen.xml cannot be read, that is said once here, and the
    // checks that take their limits from it are left out instead of repeating the same error.
    Communication_Parameters values;
    const bool parGenRead = readStep(report, parGenName, [&] { values = loadParGen(fileParGen); });
    if (parGenRead) {
        if (const auto failure = Controllo_Dati(values)) {
            report.add(parGenName, commFailureMessage(*failure, texts));
        }
        for (const NonHexKey &key : nonHexKeys(values)) {
            report.warn(parGenName, nonHexKeyWarning(key, texts), key.field);
        }
    }

    // The LoRaWAN rules: the file is read in any case, checked only with the limits of ParGen.xml.
    LoRaWANRules rules;
    RulesLoad loraLoad;
    const bool limitsKnown =
        parGenRead && readStep(report, parGenName, [&] { rules.open(LoRaWANRules::readContext(fileParGen)); });
    const bool loraRead = readStep(report, loraName, [&] { loraLoad = rules.load(fileLoRaWAN); });
    std::optional<RuleCheckFailure> loraFailure;
    if (loraRead && limitsKnown) {
        loraFailure = rules.check();
        if (loraFailure) {
            report.add(loraName, loraFailure->message(texts), loraFailure->row);
        }
        if (loraLoad.surplus > 0) {
            report.add(loraName, surplusMessage(texts, LoRaWANRules::SurplusText, loraLoad.surplus));
        }
    }

    // The payload check of the update, on the same rows. The fault the rules check has just
    // reported in the same row is not reported again.
    if (loraRead && limitsKnown) {
        readStep(report, loraName, [&] {
            const PayloadCheck payload = checkUplinkPayload(fileParGen, fileLoRaWAN);
            if (!payload.passed && !(loraFailure && loraFailure->text == LoRaWANRules::UplinkNumByteText &&
                                     loraFailure->row == payload.gridRow())) {
                report.add(loraName,
                           texts.text(LoRaWANRules::ErrorRowText) + QString::number(payload.gridRow()) + u": "_s + texts.text(30) +
                               u" (NumByte \"%1\", payload size %2)"_s.arg(payload.numByte,
                                                                           QString::number(payload.payloadSize)),
                           payload.gridRow(), u"NumByte"_s);
            }
        });
    }

    // The Modbus requests.
    readStep(report, modbusName, [&] {
        int surplus = 0;
        if (const auto failure = ModbusRequests::checkFile(fileModbus, &surplus)) {
            report.add(modbusName, failure->message(texts), failure->row);
        }
        if (surplus > 0) {
            report.add(modbusName, surplusMessage(texts, ModbusRequests::SurplusText, surplus));
        }
    });

    // Last, the compilation the update would run, in memory. Its refusal is reported under the file
    // it concerns, unless that file has already been reported: the problem found first is the one
    // to mend first, and a file that cannot be read fails the compilation with the same error.
    try {
        (void)Compile_Banks(fileParGen, fileLoRaWAN, fileModbus);
    } catch (const Error &e) {
        QString file =
            fileOfCompileError(e.message(), {fileParGen, fileLoRaWAN, fileModbus}, {parGenName, loraName, modbusName});
        if (file.isEmpty()) {
            file = QFileInfo(dir).fileName();
        }
        if (!report.has(file)) {
            report.add(file, e.message());
        }
    }
}

} // namespace
