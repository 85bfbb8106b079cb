/*
 * Reads the header and the k/n lines of a candidate file and works out the numbers they stand for.
 * A parsed `FileHeader` goes to `LineRule::For`, which builds the list of forms from the type
 * letter or from the mode bits. `WhyUnusable` then tries a line at both ends of the passes, and
 * `Number` computes one candidate for one form and pass. Text that does not parse and numbers out
 * of range come back as an empty optional.
 */
#include "driver/candidate_forms.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <limits>
#include <utility>

#include "driver/text.h"

namespace vok {
namespace {

// Neither bit selects a form, so a mode with no other bits gives a rule with an empty list.
constexpr std::uint32_t kModePrimorial = 0x40, kModeDoubleK = 0x400;

/// The largest k that the FFT setup takes.
constexpr double kLargestK = 0x1p54 - 2;

struct ModeForm {
  std::uint32_t bit;
  Form form;
};
/// In the order of testing. The forms that lie steps ahead apply only when there is a single pass.
constexpr ModeForm kModeForms[] = {
    {0x2, {-1}},
    {0x1, {+1}},
    {0x80, {+5}},
    {0x800, {+7}},
    {0x1000, {+3, 0, Form::kDoubledK}},
    {0x200, {-1, 0, Form::kAddedK}},
    {0x8, {-1, 1}},
    {0x4, {+1, 1}},
    {0x20, {-1, 2}},
    {0x10, {+1, 2}},
};

constexpr bool IsOneOf(char letter, std::string_view letters) { return letters.find(letter) != letters.npos; }

/// The letters J and K: a prime, its twin, and its successor in a chain.
LineRule TwinOrChainRule(std::uint32_t base, std::int32_t c) {
  // `passes` keeps its default of 1, so the header's count plays no part here.
  return {.forms = {{c}, {-c}, {c, 1}}, .base = base, .first_and_any_other = true};
}

LineRule ModeRule(const FileHeader& header) {
  // Y and Z replace the header's bits with one whose form lies a step ahead. The `n_offset` of -1
  // takes that step back, so at a count of 1 the line "297 546" under Y gives 297 * b^546 + 1.
  const std::uint32_t mode = header.letter == 'Y' ? 0x4 : header.letter == 'Z' ? 0x8 : header.mode;
  LineRule rule{.forms = {},
                .base = header.base,
                .passes = header.count,
                .n_offset = IsOneOf(header.letter, "123YZ") ? -1 : 0,
                .steps_double_k = (mode & kModeDoubleK) != 0};
  for (const auto& [bit, form] : kModeForms) {
    if ((mode & bit) != 0 && (form.steps == 0 || header.count == 1)) rule.forms.push_back(form);
  }
  return rule;
}

LineRule LetterRule(const FileHeader& header) {
  // `steps_double_k` stays false, so passes raise n: S makes 297 * b^546 - 1 and then 297 * b^547
  // - 1 of "297 546".
  const auto chain = [&](std::vector<Form> forms, std::uint32_t passes, int n_offset = 0) {
    return LineRule{.forms = std::move(forms), .base = header.base, .passes = passes, .n_offset = n_offset};
  };
  constexpr Form kMinus{-1}, kPlus{+1};
  // clang-format off
  switch (header.letter) {
    case 'M': case 'Z': return chain({kMinus}, 1);
    case 'P': case 'Y': return chain({kPlus}, 1);
    case 'T':           return chain({kMinus, kPlus}, 1);
    case 'S':           return chain({kMinus}, 2);
    case 'C':           return chain({kPlus}, 2);
    case 'B':           return chain({kMinus, kPlus}, 2);
    // The digits start one below the line's n: with a count of 3, n = 546 gives the exponents 545,
    // 546 and 547.
    case '1':           return chain({kMinus}, header.count, -1);
    case '2':           return chain({kPlus}, header.count, -1);
    case '3':           return chain({kMinus, kPlus}, header.count, -1);
    // Their numbers do not depend on the pass, so a count above 1 would only repeat the same verdict.
    case 'A':           return chain({{-1, 0, Form::kAddedK}}, 1);
    case 'E':           return chain({{+1, 0, Form::kSelfPower}}, 1);
    case 'F':           return chain({{-1, 0, Form::kSelfPower}}, 1);
    default:            return chain({}, 1);
  }
  // clang-format on
}

bool FitsDoubleExactly(std::uint64_t value) {
  // Once the trailing zeros are shifted out, at most 53 bits may remain: 2^53 + 2 passes and 2^53
  // + 1 does not. Zero is tested first because it has 64 trailing zeros, and a shift by 64 is
  // undefined.
  return value == 0 || value >> std::countr_zero(value) >> std::numeric_limits<double>::digits == 0;
}

template <class Integer>
constexpr bool Fits(double value) {
  return value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max();
}

std::optional<std::uint32_t> ParseField(std::string_view text) {
  return ParseDecimal<std::uint32_t>(SkipToNumber(text));
}

/// The limit is only copied, so neither its size nor its sign matters.
std::optional<std::string> ParseSieveLimit(std::string_view text) {
  text = SkipToNumber(text);
  if (!IsDecimal(text.substr(text.starts_with('-') ? 1 : 0))) return {};
  // The cap keeps one digit when there are only zeros: "000" becomes "0", and "0050" becomes "50".
  return std::string(text.substr(std::min(text.find_first_not_of('0'), text.size() - 1)));
}

}  // namespace

std::optional<FileHeader> FileHeader::Parse(std::string_view line) {
  const std::vector<std::string_view> fields = Split(Trim(line), ':');
  if (fields.size() < 4 || fields.size() > 5 || fields[1].size() != 1) return {};
  const auto limit = ParseSieveLimit(fields[0]);
  const auto count = ParseField(fields[2]);
  const auto base = ParseField(fields[3]);
  const auto mode = ParseField(fields.size() == 5 ? fields[4] : "0");
  if (!limit || !count || !base || !mode) return {};
  // With a count of at least 1, `passes - 1` in `WhyUnusable` cannot wrap around.
  return FileHeader{*limit, fields[1][0], std::max(*count, 1u), *base, *mode};
}

std::string FileHeader::Text() const {
  return sieve_limit + Format(":%c:%u:%u", letter, count, base) + (mode == 0 ? "\n" : Format(":%u\n", mode));
}

bool FileHeader::is_primorial() const { return (mode & kModePrimorial) != 0; }

std::optional<CandidateLine> CandidateLine::Parse(std::string_view line) {
  line = Trim(line);
  // `substr` throws when it starts past the end, so a line without white space puts the gap at its
  // size and leaves n an empty text.
  const size_t gap = std::min(line.find_first_of(kWhiteSpace), line.size());
  const auto k = ParseWholeNumber(SkipToNumber(line.substr(0, gap)));
  const auto n = ParseField(line.substr(gap));
  if (!k || !n) return {};
  return CandidateLine{*k, *n};
}

std::string CandidateLine::Text() const { return Format("%" PRIu64 " %u\n", k, n); }

LineRule LineRule::For(const FileHeader& header, bool prefer_letter) {
  // J and K come before the mode bits, whatever `prefer_letter` says, since `ModeRule` does not
  // set `first_and_any_other`.
  if (header.letter == 'J') return TwinOrChainRule(header.base, -1);
  if (header.letter == 'K') return TwinOrChainRule(header.base, +1);
  return header.mode != 0 && !prefer_letter ? ModeRule(header) : LetterRule(header);
}

const char* LineRule::WhyUnusable(CandidateLine line) const {
  // `Number` converts k to a double, and a rounded k would stand for a different candidate.
  if (!FitsDoubleExactly(line.k)) return "k is too large to be held exactly";
  // Steps only make k and n grow, so the first and the last pass stand for all.
  for (const Form& form : forms) {
    if (!Number(line, form, 0) || !Number(line, form, passes - 1))
      return "k or n is out of range for this form";
  }
  return nullptr;
}

std::optional<Candidate> LineRule::Number(CandidateLine line, const Form& form, std::uint32_t pass) const {
  // Doubles are exact for whatever passes the range check at the end, and cannot wrap around.
  const double steps = form.steps + static_cast<double>(pass);
  double k = static_cast<double>(line.k) * (steps_double_k ? std::exp2(steps) : 1);
  double n = static_cast<double>(line.n) + n_offset + (steps_double_k ? 0 : steps);
  double b = base, c = form.c;

  if (form.shape == Form::kDoubledK) k *= 2;
  // The old k moves into c and leaves 1 behind: k = 297 with c = -1 becomes b^n + 593.
  if (form.shape == Form::kAddedK) c += 2 * std::exchange(k, 1);
  // Base and exponent both become the old k, and the line's n is dropped: k = 5 with c = +1 gives
  // 2 * 5^5 + 1.
  if (form.shape == Form::kSelfPower) b = n = std::exchange(k, 2);

  // The negation also turns away a NaN, which k = 0 yields when doubled so often that `exp2` is
  // infinite. b needs no check of its own: it is either the 32-bit base or equal to n. The casts
  // below rely on this test, as converting an out-of-range double is undefined.
  if (!(k <= kLargestK && Fits<std::uint32_t>(n) && Fits<std::int32_t>(c))) return {};
  return Candidate{k, static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(n),
                   static_cast<std::int32_t>(c)};
}

}  // namespace vok
