// Small tools for making and taking apart text. White space and digits are those of ASCII.
#pragma once

#include <charconv>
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

}  // namespace vok
