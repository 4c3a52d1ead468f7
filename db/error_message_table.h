// The Norwegian error texts of the database engine's report lines, one per error code 1 to 216,
// in Windows-1252; codes without a text have the empty text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ferrolin {

inline constexpr std::int32_t kErrorMessageCount = 216;
inline constexpr std::size_t kErrorMessageMaxLength = 50;

// Entry i holds the text of code i + 1.
extern const std::array<std::string_view, kErrorMessageCount> ErrorMessageTable;

// The text of a code outside 1..216 (the operating system has larger numbers, and -1 stands for a
// failed positioning).
inline constexpr std::string_view kUnknownErrorText = "UKJENT FEILKODE";

// The table's text for `code`, or kUnknownErrorText outside the table.
std::string_view ErrorMessageText(std::int64_t code);

}  // namespace ferrolin
