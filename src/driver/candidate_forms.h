// The text of a NewPGen candidate file, and the numbers that each of its lines stands for.
//
//   1000000:T:1:2:3      sieve limit : type letter : count : base [: mode bits]
//   297 546              k n
//
// The header gives a rule: a list of forms, tested in order, and the list once again for each further pass.
// A step raises n by one or, under one mode bit, doubles k. Pass j takes every form j steps further.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

struct FileHeader {
  std::string sieve_limit;  ///< digits that are only copied, so they may be any number of them
  char letter;
  std::uint32_t count;  ///< at least 1
  std::uint32_t base;
  std::uint32_t mode;  ///< 0 when absent

  static std::optional<FileHeader> Parse(std::string_view line);
  /// As one line of a file.
  std::string Text() const;
  bool is_primorial() const;
};

struct CandidateLine {
  std::uint64_t k;
  std::uint32_t n;

  /// Two whole numbers with white space between them. k may be spelt as a floating-point number.
  static std::optional<CandidateLine> Parse(std::string_view line);
  /// As one line of a file.
  std::string Text() const;
};

/// k * b^n + c
struct Candidate {
  double k;
  std::uint32_t b, n;
  std::int32_t c;
};

struct Form {
  enum Shape {
    kPlain,      ///< k * b^n + c
    kDoubledK,   ///< 2k * b^n + c
    kAddedK,     ///< b^n + 2k + c
    kSelfPower,  ///< 2 * k^k + c
  };
  std::int32_t c;
  int steps = 0;
  Shape shape = kPlain;
};

struct LineRule {
  std::vector<Form> forms;  ///< none if the header names no form
  std::uint32_t base;
  std::uint32_t passes = 1;
  int n_offset = 0;  ///< added to the line's n before any step
  bool steps_double_k = false;
  /// A line succeeds when all its numbers are probable primes; with this, the first and any other.
  bool first_and_any_other = false;

  /// By the mode bits if there are any and `prefer_letter` is not set, else by the type letter.
  static LineRule For(const FileHeader& header, bool prefer_letter);

  /// Null if every number of the line can be formed exactly, else the reason.
  const char* WhyUnusable(CandidateLine line) const;
  /// Nothing if k, b, n or c would overflow.
  std::optional<Candidate> Number(CandidateLine line, const Form& form, std::uint32_t pass) const;
};

}  // namespace vok
