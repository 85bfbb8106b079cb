// Decimal text to a number by divide and conquer: value = high digits * 10^count + low digits. The
// count is always 9 * 2^level, so each power of ten is the square of the one before.
#include <vector>

#include "bigint/magnitude.h"

namespace vok {
namespace {

constexpr size_t kLimbDigits = 9;
constexpr uint32_t kLimbScale = 1'000'000'000;

/// Element i is 10^(9 * 2^i).
using PowersOfTen = std::vector<const bigint*>;

/// One limb more than the value can need, as the product of its parts asks for.
int64_t room_for(std::string_view digits) { return static_cast<int64_t>(digits.size() / kLimbDigits) + 2; }

void parse_digits(std::string_view digits, const PowersOfTen& powers, bigint& b) {
  if (digits.size() <= kLimbDigits) {
    uint32_t value = 0;
    for (const char digit : digits) value = 10 * value + (digit - '0');
    return bigint_set_uint(value, b);
  }
  size_t level = 0;
  while (kLimbDigits << (level + 1) < digits.size()) ++level;
  const size_t split = digits.size() - (kLimbDigits << level);

  parse_digits(digits.substr(0, split), powers, b);
  bigint_mul(*powers[level], b);
  bigint_temp_scope temps;
  bigint& low = temps.push(room_for(digits.substr(split)));
  parse_digits(digits.substr(split), powers, low);
  bigint_add(low, b);
}

}  // namespace

void bigint_parse_decimal(std::string_view text, bigint& b) {
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  bigint_temp_scope temps;
  const small_bigint scale(kLimbScale);
  PowersOfTen powers = {&scale};
  while (kLimbDigits << powers.size() < digits.size()) {
    bigint& next = temps.push_copy(*powers.back(), powers.back()->length());
    bigint_square(next);
    powers.push_back(&next);
  }
  bigint& value = temps.push(room_for(digits));
  parse_digits(digits, powers, value);
  bigint_copy(value, b);
}

}  // namespace vok
