/*
 * Compares two images of the same bank by decoding each twice with dumpBank, once with keys shown
 * and once masked, then walking the JSON trees side by side. Differences are detected on the
 * unmasked trees, because masked keys would compare equal, but the reported texts come from the
 * masked trees. It also copies bin's image pair into the sent folder and compares a newly compiled
 * pair with those copies. updateChanges reports a first update when readKept yields nothing for
 * either copy.
 */
#include "image/ImageDiff.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/InputFile.h"
#include "image/BankDump.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// The name a record of a dump list goes by.
QString recordName(const QString &list, qsizetype index)
{
    // A known list name gives a readable record name, so "uplink" at index 4 gives "uplink rule
    // 4". Any other list uses its key, so "foo" at index 3 gives "foo 3".
    static const std::pair<const char16_t *, const char16_t *> names[] = {
        {u"uplink", u"uplink rule"},
        {u"downlink", u"downlink rule"},
        {u"modbus_requests", u"Modbus request"},
        {u"serial_lines", u"serial line"},
    };
    for (const auto &[from, to] : names) {
        if (list == QStringView(from)) {
            return QString::fromUtf16(to) + u' ' + QString::number(index);
        }
    }
    return u"%1 %2"_s.arg(list, QString::number(index));
}

// Numbers keep up to 17 significant digits, so a changed value never prints the same on both sides
// through rounding.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? u"yes"_s : u"no"_s;
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
        return value.toString();
    default:
        return {};
    }
}

// A record's fields in one line, for an added or removed record.
QString recordText(const QJsonObject &record)
{
    QStringList parts;
    // The fields come out in the JSON object's order, which is sorted by key.
    for (auto it = record.begin(); it != record.end(); ++it) {
        parts.append(it.key() + u'=' + valueText(it.value()));
    }
    return parts.join(u' ');
}

// Walks the unmasked decodings to find every difference (a changed key shows there) and takes the
// texts from the masked ones.
class Walker
{
public:
    QVector<ImageChange> changes;

    // prefix carries the dotted path within the current record, and record is the name of the
    // enclosing list record, or empty at the top level.
    void object(const QJsonObject &fullOld, const QJsonObject &fullNew, const QJsonObject &shownOld,
                const QJsonObject &shownNew, const QString &prefix, const QString &record)
    {
        // The keys are all old keys first, then the keys only the new image has. A key present on
        // one side reads as undefined on the other, so it is reported with an empty text for the
        // missing side.
        QStringList keys = fullOld.keys();
        for (const QString &key : fullNew.keys()) {
            if (!fullOld.contains(key)) {
                keys.append(key);
            }
        }
        for (const QString &key : keys) {
            // Derived from the other fields: a change there is already named.
            if (key == u"checksum" || key == u"checksum_computed" || key == u"checksum_valid") {
                continue;
            }
            const QJsonValue a = fullOld.value(key);
            const QJsonValue b = fullNew.value(key);
            if (a == b) {
                continue;
            }
            const QString name = prefix.isEmpty() ? key : prefix + u'.' + key;
            // Nested objects recurse with a dotted path, so "lorawan" and "payload_size" become
            // "lorawan.payload_size".
            if (a.isObject() && b.isObject()) {
                object(a.toObject(), b.toObject(), shownOld.value(key).toObject(), shownNew.value(key).toObject(), name,
                       record);
            } else if (a.isArray() && b.isArray()) {
                // A list is named by its key alone, because its records get names from recordName.
                list(a.toArray(), b.toArray(), shownOld.value(key).toArray(), shownNew.value(key).toArray(), key);
            } else {
                ImageChange change;
                // Inside a record the field follows the record's name, as in "uplink rule 4:
                // timer_s".
                change.where = record.isEmpty() ? name : record + u": "_s + name;
                // A masked key gives the same text on both sides; ImageChange::text turns that
                // into "changed (hidden)".
                change.before = valueText(shownOld.value(key));
                change.after = valueText(shownNew.value(key));
                changes.append(change);
            }
        }
    }

    void list(const QJsonArray &fullOld, const QJsonArray &fullNew, const QJsonArray &shownOld,
              const QJsonArray &shownNew, const QString &name)
    {
        // Records are paired by position. With 5 old and 7 new records, records 0 to 4 are
        // compared field by field and records 5 and 6 are reported as added.
        const qsizetype common = std::min(fullOld.size(), fullNew.size());
        for (qsizetype i = 0; i < common; ++i) {
            object(fullOld[i].toObject(), fullNew[i].toObject(), shownOld[i].toObject(), shownNew[i].toObject(), {},
                   recordName(name, i));
        }
        for (qsizetype i = common; i < fullNew.size(); ++i) {
            changes.append({ImageChange::Kind::Added, recordName(name, i), {}, recordText(shownNew[i].toObject())});
        }
        for (qsizetype i = common; i < fullOld.size(); ++i) {
            changes.append({ImageChange::Kind::Removed, recordName(name, i), recordText(shownOld[i].toObject()), {}});
        }
    }
};

std::optional<QByteArray> readKept(const QString &path)
{
    // Passes readInputFile a limit of 1024 × 1024 bytes.
    return readInputFile(path, 1024 * 1024);
}

} // namespace

QString ImageChange::text() const
{
    switch (kind) {
    case Kind::Added:
        return where + u" added"_s;
    case Kind::Removed:
        return where + u" removed"_s;
    case Kind::Changed:
        break;
    }
    // The change was found on the unmasked trees, so equal texts mean the values differ only where
    // the mask hides them.
    if (before == after) {
        return where + u": changed (hidden)"_s; // a key: both values masked
    }
    return u"%1: %2 → %3"_s.arg(where, before, after);
}

QVector<ImageChange> diffBank(const QByteArray &sent, const QByteArray &next)
{
    Walker walker;
    // dumpBank throws for an image of the wrong size, so such an image stops the comparison before
    // any change is listed.
    walker.object(dumpBank(sent, true).toJson(), dumpBank(next, true).toJson(), dumpBank(sent, false).toJson(),
                  dumpBank(next, false).toJson(), {}, {});
    return walker.changes;
}

QString sentFolderPath(const QString &dirProject)
{
    return QDir(bankFolderPath(dirProject)).filePath(u"sent"_s);
}

bool keepSentImages(const QString &dirProject)
{
    // Both images are read before the folder is created or anything is written, so a missing image
    // leaves sent untouched.
    const std::optional<QByteArray> images[2] = {readKept(bankFilePath(dirProject, 1)),
                                                 readKept(bankFilePath(dirProject, 2))};
    if (!images[0] || !images[1]) {
        return false; // no pair in bin/: nothing was handed over
    }
    const QString folder = sentFolderPath(dirProject);
    if (!QDir().mkpath(folder)) {
        throw Error(u"Cannot create the folder %1."_s.arg(QDir::toNativeSeparators(folder)));
    }
    for (const int bank : {1, 2}) {
        // The file names are taken from bin's paths, and bank - 1 maps banks 1 and 2 to indices 0
        // and 1.
        writeFileAtomic(QDir(folder).filePath(QFileInfo(bankFilePath(dirProject, bank)).fileName()), *images[bank - 1]);
    }
    return true;
}

UpdateChanges updateChanges(const CompiledBanks &next, const QString &dirProject)
{
    UpdateChanges result;
    const QString folder = sentFolderPath(dirProject);
    // These literal names must match those that keepSentImages writes, or every update would look
    // like the first.
    const std::optional<QByteArray> bank1 = readKept(QDir(folder).filePath(u"bank1.bin"_s));
    const std::optional<QByteArray> bank2 = readKept(QDir(folder).filePath(u"bank2.bin"_s));
    if (!bank1 || !bank2) {
        result.firstUpdate = true;
        return result;
    }
    // Parameter bank changes come first, then rule bank changes.
    result.changes = diffBank(*bank1, next.bank1);
    result.changes += diffBank(*bank2, next.bank2);
    return result;
}

} // namespace ordalis
