#include "Commands.h"

#include "comm_settings/CommCheck.h"
#include "comm_settings/CommParams.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "base/Texts.h"
#include "rules/LoRaWANRules.h"
#include "rules/ModbusRequests.h"
#include "update/PayloadCheck.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// Runs one file's check; prints "FILE: message" for a failure or an unreadable file.
bool runCheck(const QString &fileName, const std::function<std::optional<QString>()> &check)
{
    std::optional<QString> failure;
    try {
        failure = check();
    } catch (const Error &e) {
        failure = e.message();
    }
    if (!failure) {
        return true;
    }
    std::fprintf(stdout, "%s: %s\n", fileName.toLocal8Bit().constData(), failure->toLocal8Bit().constData());
    return false;
}

QString surplusMessage(const Texts &texts, int textNumber, int surplus)
{
    // The window's own warning, without its question.
    QString text = texts.text(textNumber);
    text.replace(u"%d"_s, QString::number(surplus));
    const qsizetype question = text.indexOf(u". "_s);
    return question > 0 ? text.left(question + 1) : text;
}

} // namespace

// check DIR: the checks the editing windows run before saving, and the payload check of the update.
int cmdCheck(const QStringList &args)
{
    if (args.size() != 1 || args.first().startsWith(u'-')) {
        std::fputs("Usage: ordalis-cli check DIR\n"
                   "  Runs on the configuration in DIR the checks of the communication settings, the LoRaWAN\n"
                   "  rules and the Modbus requests windows, and the payload check of the update.\n"
                   "  Prints one line per failure; exit status 0 when all pass, 1 otherwise.\n",
                   stderr);
        return 2;
    }
    const QString dir = QDir(args.first()).absolutePath();
    if (!QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "ordalis-cli check: %s is not a folder\n", QDir::toNativeSeparators(dir).toLocal8Bit().constData());
        return 2;
    }
    const Texts texts;
    const QString fileParGen = joinPath(dir, u"ParGen.xml"_s);
    const QString fileLoRaWAN = joinPath(dir, u"LoRaWAN_SetAccess.xml"_s);
    const QString fileModbus = joinPath(dir, u"ModbusM_SetAccess.xml"_s);

    bool passed = true;
    passed &= runCheck(u"ParGen.xml"_s, [&]() -> std::optional<QString> {
        if (const auto failure = Controllo_Dati(loadParGen(fileParGen))) {
            return commFailureMessage(*failure, texts);
        }
        return std::nullopt;
    });
    passed &= runCheck(u"LoRaWAN_SetAccess.xml"_s, [&]() -> std::optional<QString> {
        int surplus = 0;
        if (const auto failure = LoRaWANRules::checkFiles(fileParGen, fileLoRaWAN, &surplus)) {
            return failure->message(texts);
        }
        if (surplus > 0) {
            return surplusMessage(texts, LoRaWANRules::SurplusText, surplus);
        }
        return std::nullopt;
    });
    passed &= runCheck(u"ModbusM_SetAccess.xml"_s, [&]() -> std::optional<QString> {
        int surplus = 0;
        if (const auto failure = ModbusRequests::checkFile(fileModbus, &surplus)) {
            return failure->message(texts);
        }
        if (surplus > 0) {
            return surplusMessage(texts, ModbusRequests::SurplusText, surplus);
        }
        return std::nullopt;
    });
    passed &= runCheck(u"LoRaWAN_SetAccess.xml"_s, [&]() -> std::optional<QString> {
        const PayloadCheck payload = checkUplinkPayload(fileParGen, fileLoRaWAN);
        if (payload.passed) {
            return std::nullopt;
        }
        return texts.text(30) + u" (uplink rule %1, NumByte \"%2\", payload size %3)"_s.arg(
                                    QString::number(payload.row), payload.numByte, QString::number(payload.payloadSize));
    });
    if (passed) {
        std::fputs("All checks passed\n", stdout);
    }
    return passed ? 0 : 1;
}
