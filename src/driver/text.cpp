/*
 * Turns text into numbers and numbers into text, using integers only, so no value is ever rounded.
 * ParseWholeNumber reduces its text to plain digits and an exponent, which ParseExponent reads and
 * Scale then applies step by step. The functions that return views point into the caller's text,
 * which must outlive them.
 */
#include "driver/text.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace vok {
namespace {

std::optional<std::int64_t> ParseExponent(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  // The 16-bit type limits the exponent to 32767, which also bounds the loops in Scale. A second
  // sign fails here, since only digits pass.
  const auto size = ParseDecimal<std::int16_t>(text);
  if (!size) return std::nullopt;
  return negative ? -*size : *size;
}

/// value * base^exponent, if that is a whole number that fits.
std::optional<std::uint64_t> Scale(std::uint64_t value, unsigned base, std::int64_t exponent) {
  // Each division must be exact: 1500 with exponent -2 gives 15, but with -3 it fails at 15.
  for (; exponent < 0; ++exponent, value /= base) {
    if (value % base != 0) return std::nullopt;
  }
  for (; exponent > 0; --exponent, value *= base) {
    if (value > UINT64_MAX / base) return std::nullopt;
  }
  return value;
}

}  // namespace

std::string Format(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);

  // A formatting error gives a negative length, which becomes an empty string.
  std::string text(std::max(length, 0), '\0');
  // The first pass used up the arguments, so they are started anew.
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) + 1 - first);
}

std::string_view SkipToNumber(std::string_view text) {
  // For blank text the search gives npos, and removing more than the size is undefined.
  text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
  return text.substr(text.starts_with('+') ? 1 : 0);
}

std::string Printable(std::string_view text) {
  std::string shown(text);
  std::ranges::replace_if(
      shown, [](char c) { return c != '\t' && (c < ' ' || c > '~'); }, '?');
  return shown;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // "a,,b," split at commas gives "a", "", "b" and "".
  for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

bool IsDecimal(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // tolower is undefined for negative values other than EOF, hence the unsigned parameter.
  const auto lower = [](unsigned char c) { return std::tolower(c); };
  return std::ranges::equal(a, b, {}, lower, lower);
}

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text) {
  // The exponent of a hexadecimal number counts bits.
  const bool hex = EqualIgnoringCase(text.substr(0, 2), "0x");
  const int exponent_per_digit = hex ? 4 : 1;
  if (hex) text.remove_prefix(2);
  const size_t mark = text.find_first_of(hex ? "pP" : "eE");
  std::optional<std::int64_t> exponent = mark == text.npos ? 0 : ParseExponent(text.substr(mark + 1));
  if (!exponent) return std::nullopt;

  // The point and the last zeros move into the exponent, which leaves the digits that count.
  std::string digits(text.substr(0, mark));
  // "1.5e3" becomes 15 with exponent 2. A second point stays and stops from_chars early.
  if (const size_t point = digits.find('.'); point != digits.npos) {
    digits.erase(point, 1);
    *exponent -= exponent_per_digit * static_cast<std::int64_t>(digits.size() - point);
  }
  // Without this, a long run of zeros could overflow the value before Scale divides. One digit
  // stays, so "0" still parses.
  for (; digits.size() > 1 && digits.ends_with('0'); digits.pop_back()) *exponent += exponent_per_digit;

  std::uint64_t value = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, hex ? 16 : 10);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return Scale(value, hex ? 2 : 10, *exponent);
}

}  // namespace vok
