#pragma once

#include "image/Compile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace ordalis::test {

// One XML element or attribute: a name and its text.
using Pair = std::pair<const char *, QString>;

// A configuration folder in a temporary directory with helpers that write its three files in
// the layout the editing windows use.
class ConfigFolder
{
public:
    ConfigFolder();

    [[nodiscard]] QString dir() const { return m_dir.path(); }
    [[nodiscard]] QString parGen() const;
    [[nodiscard]] QString loraRules() const;
    [[nodiscard]] QString modbusRules() const;
    [[nodiscard]] QString bank(int number) const;

    void writeParGen(const std::vector<Pair> &elements) const;
    // Rows as attribute lists; `uplinkList`/`downlinkList` false leaves that list out.
    void writeLoRaRules(const std::vector<std::vector<Pair>> &uplink, const std::vector<std::vector<Pair>> &downlink,
                        bool uplinkList = true, bool downlinkList = true) const;
    void writeModbusRules(const std::vector<std::vector<Pair>> &reads, const std::vector<std::vector<Pair>> &writes,
                          bool readList = true, bool writeList = true) const;
    void write(const QString &path, const QByteArray &content) const;

    [[nodiscard]] CompiledBanks compile() const;

    static QByteArray read(const QString &path);

private:
    QTemporaryDir m_dir;
};

// A complete read request with the given changes (an empty value removes the attribute when
// `remove` names it).
std::vector<Pair> readRow(std::vector<Pair> changes = {}, const std::vector<const char *> &remove = {});
std::vector<Pair> writeRow(std::vector<Pair> changes = {}, const std::vector<const char *> &remove = {});

} // namespace ordalis::test
