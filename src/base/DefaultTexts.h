#pragma once
#include <span>
namespace ordalis {
// One built-in English UI text and the entry it fills.
struct DefaultText
{
    int number;
    const char16_t *text;
};
// The built-in English texts that differ from the blank " ", in entry order.
[[nodiscard]] std::span<const DefaultText> defaultTexts();
} // namespace ordalis
