#pragma once

#include "image/Compile.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace ordalis {

// One difference between the images last handed to the updater and the images about to be sent,
// named with the fields of the image dump.
struct ImageChange
{
    enum class Kind
    {
        Changed, // a field holds another value
        Added,   // a record of a list (rule, request) is new
        Removed, // a record of a list is gone
    };
    Kind kind = Kind::Changed;
    QString where;  // the field ("ip_address", "lorawan.payload_size") or record ("uplink rule 4")
    QString before; // the value sent before; LoRaWAN keys masked
    QString after;  // the value about to be sent; LoRaWAN keys masked

    // "ip_address: 192.168.2.205 → 192.168.2.206", "uplink rule 4: timer_s 900 → 60",
    // "Modbus request 12 added", "lorawan.application_key: changed (hidden)".
    [[nodiscard]] QString text() const;
};

// The field by field differences between two images of the same bank (both bank1 or both bank2), in
// the order of the dump's fields. Throws Error when an image has not the size of a bank.
[[nodiscard]] QVector<ImageChange> diffBank(const QByteArray &sent, const QByteArray &next);

// The folder in the configuration folder that keeps the images last handed to the updater.
[[nodiscard]] QString sentFolderPath(const QString &dirProject);

// Keeps the images of bin/ as the ones handed to the updater, each file replaced atomically; false
// when bin/ holds no pair to keep. Throws Error when an image cannot be read or written.
bool keepSentImages(const QString &dirProject);

// What an update of the configuration would change in the device.
struct UpdateChanges
{
    bool firstUpdate = false;     // nothing was sent before from this configuration
    QVector<ImageChange> changes; // parameter bank first, then rule bank
};

// Compares `next` with the kept images of `dirProject`. Throws Error when a kept image cannot be read.
[[nodiscard]] UpdateChanges updateChanges(const CompiledBanks &next, const QString &dirProject);

} // namespace ordalis
