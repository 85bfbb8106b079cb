// Small tools for making and taking apart text. White space and digits are those of ASCII.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

/// What printf would print, of any length.
[[gnu::format(gnu_printf, 1, 2)]] std::string Format(const char* format, ...);

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

/// Without the white space at both ends.
std::string_view Trim(std::string_view text);

/// Without the white space and the '+' that may stand before a number.
std::string_view SkipToNumber(std::string_view text);

/// With a '?' for every byte that is neither a tab nor a visible character or a space.
std::string Printable(std::string_view text);

/// The pieces between separators, empty ones too.
std::vector<std::string_view> Split(std::string_view text, char separator);

/// Whether the text is one or more digits and nothing else.
bool IsDecimal(std::string_view text);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

/// The value of a text of digits only, if it fits the type.
template <class Integer>
std::optional<Integer> ParseDecimal(std::string_view text) {
  Integer value{};
  if (!IsDecimal(text)) return std::nullopt;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) return std::nullopt;
  return value;
}

/// The value of an unsigned floating-point text, such as "3", "3.0", "1.5e3" or "0x1F", if it is a whole
/// number that fits. Nothing is rounded, so "3.00000000000000000001" has none.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text);

}  // namespace vok
