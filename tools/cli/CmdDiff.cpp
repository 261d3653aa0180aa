/*
 * Shows what an update would change. The configuration in DIR is compiled in memory, and
 * updateChanges compares the result with the images last handed to the updater from that folder.
 * Any Error from building the configuration, compiling it or comparing the images ends the command
 * with ImageFailed and its message. The changes are then printed as one JSON object or as text
 * lines. The exit status is Success only when nothing would change.
 */
#include "CommandLine.h"
#include "Commands.h"

#include "base/Workspace.h"
#include "common/Error.h"
#include "image/ImageDiff.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace ordalis;

// diff DIR [--json]: what an update of the configuration would change in the device: its files
// compiled now against the images last handed to the updater.
int cmdDiff(const QStringList &args)
{
    cli::CommandLine line(u"diff"_s, args);
    line.setDescription(u"Compiles the configuration in DIR and compares the images with the ones last handed\n"
                        "to the updater (DIR/bin/sent), field by field with the names of the image dump;\n"
                        "LoRaWAN keys stay hidden. Exit status 0 when nothing would change, 1 when something\n"
                        "would (always on the first update), 4 when the configuration cannot be compiled."_s);
    line.addPositional(u"DIR"_s, u"The configuration folder."_s, u"DIR"_s);
    line.addFlag(u"json"_s, u"Print the changes as JSON."_s);
    if (const auto end = line.parse(1, 1)) {
        return *end;
    }
    const QString dir = line.positional().first();
    if (!QFileInfo(dir).isDir()) {
        return line.fail(cli::Usage,
                         u"The configuration folder %1 does not exist."_s.arg(QDir::toNativeSeparators(dir)));
    }
    UpdateChanges changes;
    try {
        const Configuration c = Set_Files(QFileInfo(dir).fileName(), dir);
        changes = updateChanges(Compile_Banks(c.parGenFile, c.loRaWANRulesFile, c.modbusRulesFile), dir);
    } catch (const Error &e) {
        // One status covers a configuration that cannot be compiled and a comparison that fails,
        // because the same try block wraps both.
        return line.fail(cli::ImageFailed, e.message());
    }
    if (line.isSet(u"json"_s)) {
        QJsonArray list;
        for (const ImageChange &change : changes.changes) {
            // The array is indexed by the kind's integer value, so its order must follow the order
            // of ImageChange's kind values.
            static const char16_t *const kinds[] = {u"changed", u"added", u"removed"};
            list.append(QJsonObject{{u"kind"_s, QString::fromUtf16(kinds[int(change.kind)])},
                                    {u"where"_s, change.where},
                                    {u"before"_s, change.before},
                                    {u"after"_s, change.after}});
        }
        const QJsonObject out{{u"first_update"_s, changes.firstUpdate}, {u"changes"_s, list}};
        cli::printOut(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)));
    } else if (changes.firstUpdate) {
        cli::printOut(u"first update of this configuration\n"_s);
    } else if (changes.changes.isEmpty()) {
        cli::printOut(u"no changes\n"_s);
    } else {
        for (const ImageChange &change : changes.changes) {
            cli::printOut(change.text() + u'\n');
        }
    }
    // Example: on a first update with an empty change list the result is still Failed (1), because
    // there are no earlier images to match.
    return changes.firstUpdate || !changes.changes.isEmpty() ? cli::Failed : cli::Success;
}
