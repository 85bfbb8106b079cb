/*
 * Checks how a file of found primes is opened, matched against the expected header and added to.
 * `WhyNotReady` gives the reason against using the file, or an empty text, and `Add` looks at the
 * header again before it writes.
 */
#include "driver/prime_file.h"

#include <cerrno>

#include "driver/failing_call.h"
#include "driver/harness.h"

namespace vok::test {
namespace {

using PrimeFiles = DriverTest;

const std::string kHeader = "1000:P:1:2\n";

PrimeFile Primes() { return PrimeFile("out.txt", FileHeader::Parse(kHeader).value()); }

TEST_F(PrimeFiles, TheHeaderIsTheFirstLineThatHoldsAnything) {
  const std::string kMark = "\xEF\xBB\xBF";
  // The first number of a header does not decide the form: 5:P:1:2 is accepted where 1000:P:1:2 is
  // expected, while another letter or another last number is refused. A file of blank lines alone
  // is begun anew with the header, keeping only its byte order mark, but blank lines before a
  // header stay.
  const struct {
    std::string before;
    const char* other_form;  ///< as shown, if refused
    std::string after = "";  ///< once the prime is added
  } kCases[] = {
      {"1000:M:1:2", "1000:M:1:2"},
      {"\n1000:M:1:2\n3 3276\n", "1000:M:1:2"},
      {"\r\n \t\r\n1000:M:1:2\r\n", "1000:M:1:2"},
      {kMark + "\r\n1000:P:1:3", "1000:P:1:3"},
      {kMark + "\r\n", nullptr, kMark + kHeader + "3 2208\n"},
      {"\r\n", nullptr, kHeader + "3 2208\n"},
      {"\n \n\t\n", nullptr, kHeader + "3 2208\n"},
      {"5:P:1:2", nullptr, "5:P:1:2\n3 2208\n"},
      {"\n5:P:1:2\n", nullptr, "\n5:P:1:2\n3 2208\n"},
  };
  for (const auto& c : kCases) {
    Write("out.txt", c.before);
    const std::string why = Primes().WhyNotReady();
    if (c.other_form) {
      EXPECT_EQ(why, Format("its output file out.txt holds numbers of another form (%s)", c.other_form));
      EXPECT_EQ(Read("out.txt"), c.before) << c.other_form;
    } else {
      EXPECT_EQ(why, "") << Printable(c.before);
      EXPECT_TRUE(Primes().Add("3 2208\n", false)) << Printable(c.before);
      EXPECT_EQ(Read("out.txt"), c.after) << Printable(c.before);
    }
  }
}

TEST_F(PrimeFiles, APrimeThatCannotBeAddedSaysWhy) {
  Write("out.txt", kHeader);
  const PrimeFile primes = Primes();
  ASSERT_EQ(primes.WhyNotReady(), "");
  // The file changes between the check and the adding, so `Add` cannot rely on the earlier answer.
  Write("out.txt", "1000:M:1:2\n");
  EXPECT_FALSE(primes.Add("3 2208\n", false));
  const std::string why =
      "The line cannot be added to the output file, for its output file out.txt holds numbers of another "
      "form "
      "(1000:M:1:2).\n";
  EXPECT_EQ(world.screen, why);
  EXPECT_THAT(Results(), ElementsAre(why.substr(0, why.size() - 1)));
  EXPECT_EQ(Read("out.txt"), "1000:M:1:2\n");
}

TEST_F(PrimeFiles, AFileWhoseSizeCannotBeToldAgainIsNotRead) {
  Write("out.txt", kHeader);
  // The opening for appending looks twice, and so does the opening for reading.
  FailingCall size("fstat", 3, EIO);
  EXPECT_EQ(Primes().WhyNotReady(), "its output file out.txt cannot be read");
  // Shows that the failing call was really reached; otherwise the message could have another
  // cause.
  EXPECT_TRUE(size.stop());
}

}  // namespace
}  // namespace vok::test
