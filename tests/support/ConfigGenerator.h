#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ordalis::test {

// What a generated configuration is meant to exercise.
enum class ConfigShape
{
    Valid,      // what the editing windows would save: every check passes
    Edge,       // still what the windows can save, at the limits: full tables, empty lists, long and non-ASCII texts
    HandEdited, // what a text editor makes of the files: missing attributes, bad numbers, stray nodes, broken XML
};

// One generated configuration folder: the bytes of its three files (nothing for a file left out)
// and one short phrase per choice the generator made, for reports.
struct GeneratedConfig
{
    ConfigShape shape = ConfigShape::Valid;
    std::optional<QByteArray> parGen;
    std::optional<QByteArray> loraRules;
    std::optional<QByteArray> modbusRules;
    QStringList notes;
};

// Makes configuration folders (ParGen.xml, LoRaWAN_SetAccess.xml, ModbusM_SetAccess.xml) from a
// seed. The same seed gives the same folders on every machine: the generator keeps its own random
// sequence instead of the standard distributions, whose results differ between libraries.
class ConfigGenerator
{
public:
    explicit ConfigGenerator(std::uint64_t seed);

    // The next configuration of `shape`.
    [[nodiscard]] GeneratedConfig generate(ConfigShape shape);
    // The next configuration, the shapes taken in turn: valid, edge, hand-edited.
    [[nodiscard]] GeneratedConfig next();
    // A valid configuration with every table filled to its capacity: realistic rows of varied
    // lengths, mixed types and non-ASCII mnemonics, as a long-used configuration holds them.
    [[nodiscard]] GeneratedConfig generateFull();

    // Writes the files of `config` into the folder `dir` (created with its bin folder when
    // missing). Returns false when a file cannot be written.
    static bool write(const GeneratedConfig &config, const QString &dir);

    // "valid", "edge" or "hand-edited".
    [[nodiscard]] static QString shapeName(ConfigShape shape);

    // A name=value list: one element of ParGen.xml, or one attribute of a row.
    using Fields = std::vector<std::pair<QString, QString>>;

private:
    struct ParGenFile;
    struct RulesFile;

    [[nodiscard]] std::uint64_t random();
    [[nodiscard]] int uniform(int low, int high); // both ends included
    [[nodiscard]] bool chance(int percent);
    template <typename T> [[nodiscard]] const T &pick(const std::vector<T> &items)
    {
        return items[static_cast<std::size_t>(uniform(0, static_cast<int>(items.size()) - 1))];
    }

    [[nodiscard]] QString number(int low, int high);
    [[nodiscard]] QString hex(int digits);
    [[nodiscard]] QString text(int maxLength, bool wide);
    [[nodiscard]] QString flag();

    ParGenFile validParGen(GeneratedConfig &config);
    Fields loraUplinkRow(int payload, bool variableFPort);
    Fields loraDownlinkRow(int payload, bool variableFPort);
    Fields modbusReadRow();
    Fields modbusWriteRow();
    RulesFile validLoRaRules(int payload, bool variableFPort, int maxRows);
    RulesFile validModbusRules(int maxRows);

    void makeEdge(GeneratedConfig &config, ParGenFile &parGen, RulesFile &lora, RulesFile &modbus, int payload,
                  bool variableFPort);
    void handEditParGen(GeneratedConfig &config, ParGenFile &parGen);
    void handEditRules(GeneratedConfig &config, RulesFile &rules, const QString &fileName);
    [[nodiscard]] QString badValue(const QString &attribute);
    void handEditBytes(GeneratedConfig &config, std::optional<QByteArray> &bytes, const QString &fileName);

    std::uint64_t m_state;
    int m_turn = 0;
};

} // namespace ordalis::test
