/*
 * Implements the console and test-recording message services and the exception report used by
 * runGuarded.
 */
#include "common/Messages.h"

#include "common/Error.h"

#include <QStringList>

#include <cstdio>

namespace ordalis {

namespace {

// Without a window: messages go to standard error, confirmations are answered No.
class ConsoleMessages final : public Messages
{
public:
    bool show(MessageKind kind, const QString &text) override
    {
        // Warnings get "warning: ", information goes out bare, and every other kind, confirmations
        // included, gets "error: ".
        const char *prefix = kind == MessageKind::Warning ? "warning: " : kind == MessageKind::Information ? "" : "error: ";
        std::fprintf(stderr, "%s%s\n", prefix, text.toLocal8Bit().constData());
        // Returning false answers every confirmation No.
        return false;
    }
};

} // namespace

Messages &consoleMessages()
{
    static ConsoleMessages console;
    return console;
}

void reportException(Messages &messages, const std::exception &e)
{
    // Error already holds a QString, so it skips the local 8-bit round trip through what().
    if (const auto *error = dynamic_cast<const Error *>(&e)) {
        messages.generalError(error->message());
    } else {
        messages.generalError(QString::fromLocal8Bit(e.what()));
    }
}

bool MessageRecorder::show(MessageKind kind, const QString &text)
{
    entries.push_back({kind, text});
    // Only confirmations consume scripted answers; other kinds return false.
    if (kind != MessageKind::Confirmation) {
        return false;
    }
    // When the script runs out, defaultAnswer decides: answers {true} with default false give Yes,
    // then No.
    if (answers.empty()) {
        return defaultAnswer;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const Entry &entry : entries) {
        list << entry.text;
    }
    return list;
}

QString MessageRecorder::last() const
{
    return entries.empty() ? QString() : entries.back().text;
}

} // namespace ordalis
