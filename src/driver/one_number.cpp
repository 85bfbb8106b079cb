/*
 * Turns the argument into decimal text, the text into `gNumber`, and the outcome of the test into
 * an exit code, with a 1 or 0 on the standard output if there is a verdict. A refused argument
 * returns before anything is allocated for the number.
 */
#include "driver/one_number.h"

#include <cstdio>
#include <new>
#include <optional>

#include "driver/candidates.h"
#include "driver/file_roles.h"
#include "driver/files.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/run_settings.h"
#include "driver/settings.h"
#include "driver/text.h"
#include "fftcore/result_codes.h"

namespace vok {
namespace {

constexpr size_t kLongestFile = 9'999'999;
constexpr size_t kLongestSmallText = 15;
constexpr size_t kShownDigits = 16;
constexpr double kDigitsPerBit = 0.30103;

std::nullopt_t Refuse(const std::string& argument, const char* reason) {
  ReportFailure(Format("Cannot test %s: %s.\n", argument.c_str(), reason));
  return std::nullopt;
}

/// Digits, perhaps with white space around them.
std::optional<std::string> ReadNumberText(const std::string& argument) {
  std::string text = argument;
  // The first character that is not white space decides: "12x" is taken for a number and refused
  // below, never opened as a file.
  if (!IsDecimal(Trim(argument).substr(0, 1))) {
    if (const std::string why = WhyNumberFileMeets(argument); !why.empty()) {
      // The exit would write the window's place into it.
      StopWritingSettingsFile(gSettingsFileName);
      return Refuse(argument, why.c_str());
    }
    // One byte more than allowed is enough to tell a file that is too long from one that just
    // fits.
    FileContents file = ReadFileContents(argument, kLongestFile + 1);
    if (file.status != FileContents::kRead)
      return Refuse(argument, "it is neither a number nor a readable file");
    if (file.bytes.size() > kLongestFile) return Refuse(argument, "the file is too long");
    text = std::move(file.bytes);
    // The text's length chooses the test, and CR LF counts as one character.
    if (text.ends_with("\r\n")) text.erase(text.size() - 2, 1);
  }
  if (!IsDecimal(Trim(text))) return Refuse(argument, "a number must be one unbroken run of decimal digits");
  return text;
}

/// Returns what `TestGeneralNumber` does.
int TestText(const std::string& text, bool& is_prime) {
  const std::string_view digits = Trim(text);
  // The quotient can fall just short: 1000 digits give 3321 bits but may need 3322, which the
  // spare room in `AllocateNumber` covers.
  gNumber = AllocateNumber(static_cast<std::int64_t>(static_cast<double>(digits.size()) / kDigitsPerBit));
  bigint_parse_decimal(digits, *gNumber);

  // White space counts: 14 digits and a line feed make 15 and take the small test, 15 digits and a
  // line feed the general one. Zero and one come here at any length, leading zeros included.
  if (text.size() <= kLongestSmallText || bigint_bit_length(*gNumber) < 2) {
    is_prime = SmallNumberIsProbablePrime();
    return kTestFinished;
  }
  return TestGeneralNumber(std::string(digits.substr(0, kShownDigits)) + "...", is_prime);
}

int PrintAnswer(bool is_prime) {
  // The output is buffered, so a failed write may show only at the flush.
  if (std::printf("%d\n", is_prime) > 0 && std::fflush(stdout) == 0) return kExitDone;
  ReportFailure("Error writing the answer to the standard output.\n");
  return kExitFailure;
}

}  // namespace

int TestCommandLineNumber(const std::string& argument) {
  bool is_prime = false;
  int result = 0;
  try {
    const std::optional<std::string> text = ReadNumberText(argument);
    if (!text) return kExitUnusableNumber;
    result = TestText(*text, is_prime);
  } catch (const std::bad_alloc&) {
    result = FFT_RESULT_NO_MEMORY;
  }
  // Frees the number before the messages below need memory of their own.
  gNumber.reset();

  if (HasVerdict(result)) return PrintAnswer(is_prime);
  if (result == kTestStopped) return kExitDone;
  ReportFailure(Format("Cannot test the number: %s.\n", DescribeSetupFailure(result).c_str()));
  return kExitFailure;
}

}  // namespace vok
