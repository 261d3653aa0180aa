#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <exception>
#include <vector>

namespace ordalis {

// What kind of box a message is shown in.
enum class MessageKind
{
    Error,        // error box with an OK button
    Warning,      // warning box with an OK button
    Information,  // information box with an OK button
    Confirmation, // question with Yes and No buttons
    GeneralError, // the application's general error report
};

// The one service through which the program shows messages to the user.
class Messages
{
public:
    virtual ~Messages() = default;

    // Shows `text` in a box of `kind`; for a confirmation, returns true when the user answers Yes.
    virtual bool show(MessageKind kind, const QString &text) = 0;

    void error(const QString &text) { show(MessageKind::Error, text); }
    void warning(const QString &text) { show(MessageKind::Warning, text); }
    void information(const QString &text) { show(MessageKind::Information, text); }
    [[nodiscard]] bool confirm(const QString &text) { return show(MessageKind::Confirmation, text); }
    // The general error report of an unexpected failure (a file that is not XML, a failed write).
    void generalError(const QString &text) { show(MessageKind::GeneralError, text); }
};

// The service of a program without windows: messages go to standard error, confirmations are
// answered No. It holds no state.
[[nodiscard]] Messages &consoleMessages();

// Reports an exception through the general error report of `messages`.
void reportException(Messages &messages, const std::exception &e);

// Runs `action`; an exception it throws is reported through the general error report of `messages`
// and does not travel further. Every command entry point of a window goes through here.
template <typename Action>
bool runGuarded(Messages &messages, Action &&action)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        reportException(messages, e);
        return false;
    }
}

// Records messages instead of showing them and answers confirmations from a script (for tests).
class MessageRecorder final : public Messages
{
public:
    struct Entry
    {
        MessageKind kind;
        QString text;
    };

    MessageRecorder() = default;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    bool show(MessageKind kind, const QString &text) override;

    // Answers for the next confirmations, in order; when none is left, `defaultAnswer` is used.
    std::deque<bool> answers;
    bool defaultAnswer = false;
    std::vector<Entry> entries;

    // The texts recorded, in order.
    [[nodiscard]] QStringList texts() const;
    // The last text recorded, or empty.
    [[nodiscard]] QString last() const;
    void clear() { entries.clear(); }
};

} // namespace ordalis
