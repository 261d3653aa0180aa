#pragma once

#include <QString>
#include <QStringList>

namespace ordalis {

// The 6400 UI texts by entry number: the built-in English ones, over which a language file applies its
// entries.
class Texts
{
public:
    // How many UI texts there are.
    static constexpr int Count = 6400;

    // The built-in English texts.
    Texts();

    // Puts back the built-in English texts.
    void resetToDefaults();

    // The text of entry `number` (0 to 6399).
    [[nodiscard]] const QString &text(int number) const { return m_texts.at(number); }
    // Text `number` with `value` in place of each "%d" in it (a translation that left the
    // placeholder out is shown as it is).
    [[nodiscard]] QString text(int number, const QString &value) const;
    [[nodiscard]] QString text(int number, qint64 value) const { return text(number, QString::number(value)); }

    // Replaces entry `number` (0 to 6399).
    void set(int number, const QString &text) { m_texts[number] = text; }

    // All entries in order.
    [[nodiscard]] const QStringList &all() const { return m_texts; }

private:
    QStringList m_texts;
};

} // namespace ordalis
