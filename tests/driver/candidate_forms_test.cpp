/*
 * Checks how a file header and a candidate line together become numbers of the form k*b^n+c. The
 * header is parsed into a rule, which holds a list of forms and a number of passes, and the line
 * is parsed on its own. NumbersOf joins the two and prints the resulting numbers as one string,
 * which the tables of the first two tests compare with the expected text. A rule must accept a
 * line before its numbers are asked for. The last test looks at headers alone and compares their
 * rewritten text.
 */
#include "driver/candidate_forms.h"

#include <gtest/gtest.h>

#include "driver/text.h"

namespace vok {
namespace {

/// Every number of a line, or "unusable".
std::string NumbersOf(const char* header, const char* text, bool prefer_letter = false) {
  const LineRule rule = LineRule::For(FileHeader::Parse(header).value(), prefer_letter);
  const std::optional<CandidateLine> line = CandidateLine::Parse(text);
  // A line that cannot be parsed and one that the rule rejects give the same answer, so the tables
  // do not tell them apart.
  if (!line || rule.WhyUnusable(*line)) return "unusable";
  std::string numbers;
  // All forms of one pass come before the next pass, and the expected strings depend on this
  // order.
  for (std::uint32_t pass = 0; pass < rule.passes; ++pass) {
    for (const Form& form : rule.forms) {
      // After the rule has accepted the line, each number must exist; value() throws if one does
      // not.
      const auto [k, b, n, c] = rule.Number(*line, form, pass).value();
      numbers += Format("%.0f*%u^%u%+d ", k, b, n, c);
    }
  }
  return std::string(Trim(numbers));
}

TEST(CandidateForms, EveryLetterAndModeBitYieldsItsNumbersInOrder) {
  // A mode replaces the letter's own choice: M with 257 gives +1. Bits 8 and 32 raise n by 1 and
  // 2, but together with 1024 they multiply k by 2 and 4, so 1066 gives k = 7, 14 and 28. In 5632
  // the second pass doubles k from 7 to 14, which turns 14*5^10+3 into 28*5^10+3 and the added 2 *
  // 7 - 1 = 13 into 27.
  const std::pair<const char*, const char*> kCases[] = {
      {"1:P:3:5", "7*5^10+1"},
      {"1:M:3:5", "7*5^10-1"},
      {"1:Y:3:5", "7*5^10+1"},
      {"1:Z:3:5", "7*5^10-1"},
      {"1:T:3:5", "7*5^10-1 7*5^10+1"},
      {"1:S:3:5", "7*5^10-1 7*5^11-1"},
      {"1:C:3:5", "7*5^10+1 7*5^11+1"},
      {"1:B:3:5", "7*5^10-1 7*5^10+1 7*5^11-1 7*5^11+1"},
      {"1:1:3:5", "7*5^9-1 7*5^10-1 7*5^11-1"},
      {"1:1:0:5", "7*5^9-1"},
      {"1:2:2:5", "7*5^9+1 7*5^10+1"},
      {"1:3:2:5:0", "7*5^9-1 7*5^9+1 7*5^10-1 7*5^10+1"},
      {"1:J:3:5", "7*5^10-1 7*5^10+1 7*5^11-1"},
      {"1:K:3:5", "7*5^10+1 7*5^10-1 7*5^11+1"},
      {"1:A:2:5", "1*5^10+13"},
      {"1:E:3:5", "2*7^7+1"},
      {"1:F:2:5", "2*7^7-1"},
      {"1:Q:1:5", ""},

      {"1:P:1:5:2", "7*5^10-1"},
      {"1:M:1:5:257", "7*5^10+1"},
      {"1:X:1:5:128", "7*5^10+5"},
      {"1:X:1:5:2048", "7*5^10+7"},
      {"1:X:1:5:4096", "14*5^10+3"},
      {"1:X:2:5:512", "1*5^10+13 1*5^11+13"},
      {"1:X:1:5:8", "7*5^11-1"},
      {"1:X:1:5:4", "7*5^11+1"},
      {"1:X:1:5:32", "7*5^12-1"},
      {"1:X:1:5:16", "7*5^12+1"},
      {"1:X:1:5:6847",
       "7*5^10-1 7*5^10+1 7*5^10+5 7*5^10+7 14*5^10+3 1*5^10+13 7*5^11-1 7*5^11+1 7*5^12-1 7*5^12+1"},
      {"1:S:1:5:1066", "7*5^10-1 14*5^10-1 28*5^10-1"},
      {"1:X:2:5:5632", "14*5^10+3 1*5^10+13 28*5^10+3 1*5^10+27"},
      {"1:1:1:5:10", "7*5^9-1 7*5^10-1"},
      {"1:3:2:5:63", "7*5^9-1 7*5^9+1 7*5^10-1 7*5^10+1"},
      {"1:Y:1:5:1027", "7*5^10+1"},
      {"1:Z:1:5:1027", "7*5^10-1"},
      {"1:J:2:5:1035", "7*5^10-1 7*5^10+1 7*5^11-1"},
      {"1:K:2:5:1031", "7*5^10+1 7*5^10-1 7*5^11+1"},
      {"1:X:2:5:60", ""},
      {"1:P:1:5:256", ""},
  };
  for (const auto& [header, numbers] : kCases) EXPECT_EQ(NumbersOf(header, "7 10"), numbers) << header;
  // The same header gives -1 in the table; preferring the letter P brings back +1.
  EXPECT_EQ(NumbersOf("1:P:1:5:2", "7 10", /*prefer_letter=*/true), "7*5^10+1");
}

TEST(CandidateForms, ALineIsUsableOnlyIfEveryNumberIsExact) {
  // Several values sit at a limit. 2^53 + 1 has no exact double, while 2^53 + 2 has one. 2^64 + 7
  // would wrap around to 7. Under letter A, k = 2^30 gives 2 * k - 1 = 2147483647, the largest
  // int32_t, and the next k is refused. Letter 1 starts at n - 1, so n = 0 is refused, and letter
  // S also needs n + 1, so n = 4294967295 is refused.
  const struct {
    const char *header, *line, *numbers;
  } kCases[] = {
      {"1:P:1:2", " 007\t 10\r", "7*2^10+1"},
      {"1:P:1:2", "+7 +10", "7*2^10+1"},
      {"1:P:1:2", "7.00000000000000000000000 10", "7*2^10+1"},
      {"1:P:1:2", "1.25E+3 10", "1250*2^10+1"},
      {"1:P:1:2", "700e-2 10", "7*2^10+1"},
      {"1:P:1:2", "0x1e0 10", "480*2^10+1"},
      {"1:P:1:2", "0X.Ep3 10", "7*2^10+1"},
      {"1:P:1:2", "7.00000000000000000000001 10", "unusable"},
      {"1:P:1:2", "9.007199254740993e15 10", "unusable"},
      {"1:P:1:2", "1e64 10", "unusable"},
      {"1:P:1:2", "7e 10", "unusable"},
      {"1:P:1:2", "7x 10", "unusable"},
      {"1:P:1:2", "-7 10", "unusable"},
      {"1:P:1:2", "7 1e1", "unusable"},
      {"1:P:1:2", "7", "unusable"},
      {"1:P:1:2", "7 10 3", "unusable"},
      {"1:P:1:2", "7 1x", "unusable"},
      {"1:P:1:2", "7 -1", "unusable"},
      {"1:P:1:2", "7.5 10", "unusable"},
      {"1:P:1:2", "7 4294967296", "unusable"},
      {"1:P:1:2", "9007199254740993 10", "unusable"},
      {"1:P:1:2", "9007199254740994 10", "9007199254740994*2^10+1"},
      {"1:P:1:2", "18446744073709551623 10", "unusable"},
      {"1:A:1:2", "1073741824 10", "1*2^10+2147483647"},
      {"1:A:1:2", "1073741825 10", "unusable"},
      {"1:E:1:2", "4294967299 10", "unusable"},
      {"1:X:1:2:4096", "9007199254740991 10", "18014398509481982*2^10+3"},
      {"1:X:1:2:4096", "9007199254740992 10", "unusable"},
      {"1:X:4000000000:2:1025", "1 10", "unusable"},
      {"1:1:2:2", "7 0", "unusable"},
      {"1:Y:1:2:4", "7 0", "7*2^0+1"},
      {"1:S:1:2", "7 4294967295", "unusable"},
  };
  for (const auto& c : kCases) EXPECT_EQ(NumbersOf(c.header, c.line), c.numbers) << c.header << ' ' << c.line;
}

TEST(CandidateForms, AHeaderIsCopiedIntactOrRefused) {
  // The first field is copied as text of any length, less its plus sign and leading zeros. A count
  // of 0 becomes 1 and a mode of 0 is left out. The base 4294967298 must be refused, not wrapped
  // around to 2.
  const std::pair<const char*, const char*> kCases[] = {
      {"123456789012345678901234:P:1:2:257\r", "123456789012345678901234:P:1:2:257\n"},
      {"1000:1:0:10:0", "1000:1:1:10\n"},
      {" +0100:P: 1:\t+2: 03", "100:P:1:2:3\n"},
      {"00:P:1:2", "0:P:1:2\n"},
      {"-1294967296:P:1:2", "-1294967296:P:1:2\n"},
      {"1000:P:1:-2", "refused"},
      {"3 100", "refused"},
      {"1000:P:1", "refused"},
      {"x:P:1:2", "refused"},
      {"1000:PM:1:2", "refused"},
      {"1000:P:1:4294967298", "refused"},
      {"1000:P:1:2:x", "refused"},
      {"1000:P:1:2:1:1", "refused"},
  };
  for (const auto& [line, copy] : kCases) {
    const std::optional<FileHeader> header = FileHeader::Parse(line);
    EXPECT_EQ(header ? header->Text() : "refused", copy) << line;
  }
}

}  // namespace
}  // namespace vok
