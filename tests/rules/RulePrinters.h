#pragma once

#include "rules/RuleCheckFailure.h"

#include <ostream>

namespace ordalis {

// Shows a check failure readably in test output.
inline void PrintTo(const RuleCheckFailure &failure, std::ostream *out)
{
    *out << "{row " << failure.row << ", text " << failure.text << ", \"" << failure.appended.toStdString()
         << "\", table " << failure.table << ", column " << failure.column << "}";
}

} // namespace ordalis
