#pragma once

#include <QString>

namespace ordalis {

// How many UI texts there are.
inline constexpr int LangTextCount = 6400;

// Replaces the whole of Lang_Texts with the 6400 built-in English texts.
void Build_Default_Texts();

// The UI text of entry `number` (0 to 6399).
[[nodiscard]] const QString &tx(int number);

} // namespace ordalis
