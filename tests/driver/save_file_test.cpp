#include "driver/save_file.h"

#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

#include "driver/control.h"
#include "driver/failing_call.h"
#include "driver/harness.h"
#include "driver/messages.h"
#include "driver/prime_test.h"
#include "driver/run_settings.h"
#include "driver/settings.h"
#include "driver/switches.h"
#include "driver/work_file.h"
#include "fftcore/fft.h"
#include "support/failing_allocation.h"
#include "support/failing_open.h"

namespace vok::test {
namespace {

using SaveFile = DriverTest;
using Words = std::vector<std::uint32_t>;

constexpr Number kNumber{3, 2, 998, 1};
/// Its k is larger by the modulus of the names.
constexpr Number kNamesake{3 + 19'999'981, 2, 998, 1};

std::string Bytes(const Words& words) {
  return {reinterpret_cast<const char*>(words.data()), 4 * words.size()};
}

/// A file without the identity.
std::string PlainSave(std::uint32_t bit, const mpz_class& value, size_t leading_zeros = 0) {
  Words words(4 + limb_count(value) + leading_zeros);
  mpz_export(words.data() + 4, nullptr, -1, 4, 0, 0, value.get_mpz_t());
  std::ranges::copy(Words{0x9F2B3CD4, 1, bit, static_cast<std::uint32_t>(words.size() - 4)}, words.begin());
  words.push_back(std::accumulate(words.begin() + 2, words.end(), 0u));
  return Bytes(words);
}

/// Where the saves of the number are written first, when the earlier save stays until the new one is whole: a
/// name that carries its identity.
std::string TemporaryName(const Number& number) { return 'y' + number.spare_name().substr(1); }

/// The running value when `bit` is the next to do.
mpz_class ValueAt(const Number& number, std::uint32_t bit) {
  const mpz_class exponent = number.value() - 1;
  return PowerOfThree(exponent >> (bit_count(exponent) - bit), number.value());
}

std::uint32_t SavedBit(const std::string& name) {
  std::uint32_t bit = 0;
  if (const std::string bytes = Read(name); !bytes.empty()) std::memcpy(&bit, &bytes[8], sizeof bit);
  return bit;
}

void ExpectFinishes(const Number& number, const std::string& first_words) {
  world.screen.clear();
  EXPECT_EQ(number.Test(), kTestFinished);
  EXPECT_THAT(world.screen, StartsWith(first_words));
  EXPECT_EQ(Results().back(), number.result_line());
}

TEST_F(SaveFile, HoldsTheBitTheValueTheChecksumAndTheIdentity) {
  kNumber.TestUpTo(300);
  EXPECT_EQ(Read(kNumber.save_name()),
            PlainSave(300, ValueAt(kNumber, 300)) + Bytes({0x4254FE64, 0x95DB2AC8}));
}

TEST_F(SaveFile, TwoPassTransformsSavePlainValuesOnBothInstructionSets) {
  const Number number{3, 2, 200'000, -1};
  for (const int sse2 : {0, 1}) {
    std::filesystem::remove(number.save_name());
    Start(Format("CpuSupportsSSE2=%d\nDiskWriteTime=-1\n", sse2));
    // An error that repeats forces a save after bit 140, in the middle of plain squarings.
    world.in_squaring = [](std::uint32_t bit) {
      if (bit == 140) fft_header(fft_dest).sum_inputs = 1e200;
      gStopRequested = bit >= 150;
    };
    EXPECT_EQ(number.Test(), kTestStopped);
    EXPECT_THAT(world.screen,
                AllOf(HasSubstr(" at bit 129 "), HasSubstr(" at bit 141 "), Not(HasSubstr("ILLEGAL"))));
    EXPECT_TRUE(Read(number.save_name()).starts_with(PlainSave(152, ValueAt(number, 152)))) << sse2;
  }
}

TEST_F(SaveFile, AFileWithoutIdentityIsResumedFrom) {
  for (const std::uint32_t bit : {300, 1000}) {
    Write(kNumber.save_name(), PlainSave(bit, ValueAt(kNumber, bit), /*leading_zeros=*/1));
    ExpectFinishes(kNumber, "Resuming");
    EXPECT_THAT(SaveFiles(), IsEmpty());
  }
}

TEST_F(SaveFile, TheLongestSaveOfANumberIsResumedFrom) {
  // 41 words are the most that the value of a save of a number of 1000 bits may have.
  const mpz_class value = ValueAt(kNumber, 300);
  Write(kNumber.save_name(), PlainSave(300, value, 41 - limb_count(value)) + Bytes({0x4254FE64, 0x95DB2AC8}));
  ExpectFinishes(kNumber, "Resuming probable prime test of 3*2^998+1 at bit 300 ");
}

TEST_F(SaveFile, ADamagedFileIsReportedAndDeleted) {
  kNumber.TestUpTo(300);
  const std::string good = Read(kNumber.save_name());
  const auto flipped = [&](size_t offset) {
    std::string bytes = good;
    bytes[offset] ^= 0x40;
    return bytes;
  };
  const std::pair<const char*, std::string> kCases[] = {
      {"empty", ""},
      {"magic", flipped(0)},
      {"version", flipped(4)},
      {"bit", flipped(8)},
      {"count", flipped(15)},
      {"value", flipped(40)},
      {"checksum", flipped(good.size() - 12)},
      {"cut in the value", good.substr(0, 60)},
      {"cut in the identity", good.substr(0, good.size() - 3)},
      {"too many words", PlainSave(300, 1, 41)},
      {"not reduced", PlainSave(300, kNumber.value())},
      {"bit 0", PlainSave(0, 3)},
      {"bit past the end of N - 1", PlainSave(1001, 1)},
      {"value 0", PlainSave(300, 0)},
      {"longer than any save of N", good + std::string(4 * 41 + 28 + 1 - good.size(), '\0')},
      {"longer than any save of N, with its identity",
       PlainSave(300, ValueAt(kNumber, 300), 50) + Bytes({0x4254FE64, 0x95DB2AC8})},
      {"trailing bytes after the identity", good + "x"},
  };
  for (const auto& [damage, bytes] : kCases) {
    SCOPED_TRACE(damage);
    Write(kNumber.save_name(), bytes);
    world.in_squaring = [](std::uint32_t bit) { ASSERT_TRUE(bit > 1 || SaveFiles().empty()); };
    ExpectFinishes(kNumber, "Error reading VOK save file.\nStarting");
  }
}

TEST_F(SaveFile, APowerOf3ResumesFromTheValue0ThatItsTestReaches) {
  // 3^(N - 1) is a multiple of N = 3^700 from the tenth bit on, and of no N that is not a power of 3.
  const Number power{1, 3, 700, 0};
  const std::string digits = power.value().get_str(), text = digits.substr(0, 16) + "...";
  Write(power.save_name(), PlainSave(500, 0));
  gCommandLineNumber = digits;
  internal::CaptureStdout();
  RunWorker();
  EXPECT_EQ(internal::GetCapturedStdout(), "0\n");
  EXPECT_THAT(world.screen, StartsWith("Resuming probable prime test of " + text + " at bit 500 "));
  EXPECT_EQ(Results().back(), ResultLine(text, power.value()));
}

TEST_F(SaveFile, TwoNumbersOfOneNameBothKeepTheirProgress) {
  ASSERT_EQ(kNumber.save_name(), kNamesake.save_name());
  kNamesake.TestUpTo(200);
  const std::string first_save = Read(kNamesake.save_name());
  kNumber.TestUpTo(300);
  ExpectFinishes(kNumber, "Resuming probable prime test of 3*2^998+1 at bit 300");
  EXPECT_THAT(SaveFiles(), ElementsAre(kNamesake.save_name()));
  EXPECT_EQ(Read(kNamesake.save_name()), first_save);
  ExpectFinishes(kNamesake, "Resuming");
  EXPECT_FALSE(gFailureReported);
}

TEST_F(SaveFile, ALongerNamesakesSaveIsKept) {
  const Number longer{8897384, 2, 1400, 1};
  ASSERT_EQ(longer.save_name(), kNumber.save_name());
  longer.TestUpTo(200);
  const std::string first_save = Read(longer.save_name());
  ExpectFinishes(kNumber, "Starting probable prime test of 3*2^998+1");
  EXPECT_EQ(Read(longer.save_name()), first_save);
  EXPECT_THAT(SaveFiles(), ElementsAre(longer.save_name()));
  ExpectFinishes(longer, "Resuming probable prime test of 8897384*2^1400+1 at bit 200 ");
  EXPECT_FALSE(gFailureReported);
}

TEST_F(SaveFile, ASaveThatCannotBeRemovedIsNamed) {
  const std::string told = "Error removing VOK save file: " + kNumber.save_name() + '\n';
  const auto each_failure = [&](const std::string& call, const auto& fail) {
    int times_told = 0;
    for (std::int64_t n = 0;; ++n) {
      SCOPED_TRACE(Format("%s %lld", call.c_str(), static_cast<long long>(n)));
      std::filesystem::remove("prime.log");
      Restart();
      kNumber.TestUpTo(300);
      world.screen.clear();
      {
        auto failure = fail(n);
        EXPECT_EQ(kNumber.Test(), kTestFinished);
        if (!failure->stop()) break;
      }
      if (SaveFiles().empty()) continue;
      ++times_told;
      EXPECT_THAT(world.screen, HasSubstr(told));
      EXPECT_THAT(Read("prime.log"), HasSubstr(told));
      EXPECT_TRUE(gFailureReported);
      std::filesystem::remove(kNumber.save_name());
    }
    EXPECT_GT(times_told, 0) << call;
  };
  each_failure("open",
               [&](std::int64_t n) { return std::make_unique<FailingOpen>(kNumber.save_name(), n, EIO); });
  for (const char* call : {"fstat", "remove"})
    each_failure(call, [&](std::int64_t n) { return std::make_unique<FailingCall>(call, n, EACCES); });
}

TEST_F(SaveFile, AFileThatCannotBeOpenedIsKept) {
  const std::string name = kNumber.save_name();
  std::filesystem::create_symlink(name, name);
  kNumber.TestUpTo(300);
  ExpectFinishes(kNumber, "Error reading VOK save file.\nResuming");
  EXPECT_TRUE(std::filesystem::is_symlink(name));
  // The test saved under its spare name, so the file at the name is none of its own to be removed.
  EXPECT_THAT(world.screen, Not(HasSubstr("Error removing")));
  EXPECT_THAT(SaveFiles(), ElementsAre(name));
}

TEST_F(SaveFile, AFileLongerThanAnySaveOfAnyNumberIsDamaged) {
  // A sparse file, whose count of words fits its length, and which no transform could have written.
  constexpr std::uint64_t kLength = std::uint64_t{1} << 31;
  const std::uint32_t count = static_cast<std::uint32_t>(kLength / 4 - 5);
  Write(kNumber.save_name(), Bytes({0x9F2B3CD4, 1, 300, count}));
  std::filesystem::resize_file(kNumber.save_name(), kLength);
  ExpectFinishes(kNumber, "Error reading VOK save file.\nStarting");
  EXPECT_THAT(SaveFiles(), IsEmpty());
}

TEST_F(SaveFile, ASaveThatCannotTakeItsNameLeavesNoTemporaryFile) {
  const std::string name = kNumber.save_name();
  std::filesystem::create_directory(name);
  kNumber.TestUpTo(200);
  std::set<std::string> taken = SaveFiles();
  ASSERT_THAT(taken, SizeIs(2));
  // Renaming onto a folder fails.
  const std::string spare = *std::ranges::find_if(taken, [&](const auto& file) { return file != name; });
  std::filesystem::remove(spare);
  std::filesystem::create_directory(spare);
  world.screen.clear();
  kNumber.TestUpTo(300);
  EXPECT_THAT(world.screen, HasSubstr("Error writing intermediate file: " + name + '\n'));
  EXPECT_EQ(SaveFiles(), taken);
}

TEST_F(SaveFile, AFinishedTestsSaveKeptForItsLineGoesOnceALaterLineIsDone) {
  Write("in.txt", "1000:P:1:2\n3 353\n3 400\n");
  Start(kWorkSettings);
  RefuseSettingsWrites();
  TestWorkFile();
  ASSERT_THAT(world.screen, HasSubstr("is done, but its place cannot be kept"));
  ASSERT_THAT(SaveFiles(), SizeIs(1));
  AllowSettingsWrites();
  // In the same process, as Continue does, with the place that it holds in memory.
  TestWorkFile();
  EXPECT_EQ(Stored("PgenLine"), "3");
  EXPECT_THAT(SaveFiles(), IsEmpty());
  // A check of the number with other settings must square again.
  ExpectFinishes(Number{3, 2, 353, 1}, "Starting probable prime test of 3*2^353+1");
}

// A name that the check of the work's files cannot see, such as a hard link here or a link under Wine.
TEST_F(SaveFile, AFileOfTheWorkAtASaveNameIsNeitherReadNorReplacedNorRemoved) {
  Write("in.txt", "1000:P:1:2\n3 2208\n");
  Write("out.txt", "");
  std::filesystem::create_hard_link("out.txt", Number{3, 2, 2208, 1}.save_name());
  Start(kWorkSettings);
  TestWorkFile();
  EXPECT_THAT(world.screen, Not(HasSubstr("Error reading VOK save file")));
  EXPECT_EQ(Read("out.txt"), "1000:P:1:2\n3 2208\n");
  EXPECT_TRUE(std::filesystem::equivalent("out.txt", "z1170564"));
  EXPECT_EQ(Stored("WorkDone"), "1");
}

TEST_F(SaveFile, AFinishedTestsSaveKeptForItsLineSparesANamesakesSavePutAtItsName) {
  Write("in.txt", "1000:P:1:2\n3 353\n3 400\n");
  Start(kWorkSettings);
  RefuseSettingsWrites();
  TestWorkFile();
  AllowSettingsWrites();
  // Another instance in the folder has saved a namesake's test there meanwhile.
  const std::string name = Number{3, 2, 353, 1}.save_name();
  const std::string namesakes = PlainSave(7, 5) + Bytes({0x01234567, 0x89ABCDEF});
  Write(name, namesakes);
  TestWorkFile();
  EXPECT_EQ(Stored("PgenLine"), "3");
  EXPECT_EQ(Read(name), namesakes);
}

TEST_F(SaveFile, AFinishedTestsSaveKeptForItsLineGoesOnceItsPlaceIsKeptAtAStop) {
  Write("in.txt", "1000:P:1:2\n3 353\n3 400\n");
  Start(kWorkSettings);
  RefuseSettingsWrites();
  RunWorker();
  ASSERT_THAT(world.screen, HasSubstr("is done, but its place cannot be kept"));
  ASSERT_THAT(SaveFiles(), ElementsAre(Number{3, 2, 353, 1}.save_name()));
  AllowSettingsWrites();
  // Continue, and a change that writes the place kept in memory, as the window's place does at the exit;
  // then a stop before the next line is done.
  world.in_squaring = [](std::uint32_t) {
    SettingSetInt(gSettingsFileName, "Left", 10);
    gStopRequested = true;
  };
  RunWorker();
  EXPECT_EQ(Stored("PgenLine"), "2");
  EXPECT_THAT(SaveFiles(), ElementsAre(Number{3, 2, 400, 1}.save_name()));
}

// Another instance in the same folder may be writing a namesake's save at the same moment.
TEST_F(SaveFile, ASaveLeavesEveryTemporaryFileButItsOwn) {
  const std::string others[] = {'y' + kNumber.save_name().substr(1), TemporaryName(kNamesake)};
  for (const std::string& name : others) Write(name, "half a save");
  kNumber.TestUpTo(300);
  for (const std::string& name : others) EXPECT_EQ(Read(name), "half a save") << name;
  EXPECT_FALSE(std::filesystem::exists(TemporaryName(kNumber)));
  EXPECT_EQ(SavedBit(kNumber.save_name()), 300u);
}

TEST_F(SaveFile, ASaveThatIsFurtherOnIsNotReplaced) {
  kNumber.TestUpTo(900);
  const std::string further = Read(kNumber.save_name());
  std::filesystem::remove(kNumber.save_name());
  world.in_squaring = [&](std::uint32_t bit) {
    Write(kNumber.save_name(), further);
    gStopRequested = bit >= 10;
  };
  EXPECT_EQ(kNumber.Test(), kTestStopped);
  Restart();
  ExpectFinishes(kNumber, "Resuming probable prime test of 3*2^998+1 at bit 900");
  EXPECT_THAT(SaveFiles(), IsEmpty());
}

TEST_F(SaveFile, ALinkPlacedAtATemporaryNameLeadsNoWritingElsewhere) {
  Write("elsewhere", "precious");
  for (const std::string& temporary : {TemporaryName(kNumber), std::string("vok.ini.tmp")}) {
    std::filesystem::create_symlink("elsewhere", temporary);
  }
  kNumber.TestUpTo(300);
  SettingSetInt(gSettingsFileName, "A", 1);
  EXPECT_EQ(Read("elsewhere"), "precious");
  for (const std::string& name : {kNumber.save_name(), std::string("vok.ini")}) {
    EXPECT_FALSE(std::filesystem::is_symlink(name)) << name;
  }
  EXPECT_EQ(SavedBit(kNumber.save_name()), 300u);
  EXPECT_EQ(Stored("A"), "1");
}

TEST_F(SaveFile, OnAFullDiskOnlyTwoBackupFilesKeepsTheEarlierSave) {
  for (const bool two_files : {true, false}) {
    Start(Format("TwoBackupFiles=%d\n", two_files));
    kNumber.TestUpTo(two_files ? 200 : 250);
    {
      const FullDisk full(100);
      kNumber.TestUpTo(300);
    }
    EXPECT_THAT(world.screen, HasSubstr("Error writing intermediate file: " + kNumber.save_name() + '\n'));
    EXPECT_TRUE(gFailureReported);
    EXPECT_EQ(SavedBit(kNumber.save_name()), two_files ? 200u : 0u);
    EXPECT_THAT(SaveFiles(), SizeIs(two_files ? 1 : 0));
  }
}

TEST_F(SaveFile, ASaveThatCannotGetItsMemoryIsAFailedWriteThatKeepsTheEarlierSave) {
  kNumber.TestUpTo(300);
  const std::string earlier = Read(kNumber.save_name());
  int times_failed = 0;
  // Each allocation from the last squaring before a stop on, and so each of the save's, fails in turn.
  for (std::int64_t n = 0;; ++n) {
    Write(kNumber.save_name(), earlier);
    world.screen.clear();
    std::optional<FailingAllocation> failure;
    world.in_squaring = [&](std::uint32_t bit) {
      gStopRequested = bit + 2 >= 600;
      if (bit + 1 == 600) failure.emplace(n);
    };
    EXPECT_EQ(kNumber.Test(), kTestStopped) << "allocation " << n;
    gStopRequested = false;
    if (!failure->stop()) break;
    if (SavedBit(kNumber.save_name()) == 600) continue;

    ++times_failed;
    EXPECT_EQ(Read(kNumber.save_name()), earlier) << "allocation " << n;
    EXPECT_THAT(world.screen, HasSubstr("Error writing intermediate file: " + kNumber.save_name() + '\n'))
        << "allocation " << n;
  }
  EXPECT_GT(times_failed, 0);
}

TEST_F(SaveFile, SavesFallDueByTheClockAndSoonerAfterAFailure) {
  // At 8 seconds a bit, the 30 minutes have passed at every second multiple of 128, and 10 minutes at each.
  const std::string temporary = TemporaryName(kNumber);
  std::set<std::uint32_t> saved_bits;
  world.in_squaring = [&](std::uint32_t bit) {
    world.calendar_ms += 8000;
    saved_bits.insert(SavedBit(kNumber.save_name()));
    // A folder that holds a file cannot be removed, nor replaced by a file.
    if (bit == 500) std::filesystem::create_directories(temporary + "/full");
    if (bit == 600) std::filesystem::remove_all(temporary);
    if (bit % 128 == 0 && bit < 969) {
      EXPECT_EQ(fft_post_fft_flag, bit == 128 || bit == 384 || bit == 768) << bit;
    }
  };
  kNumber.Test();
  EXPECT_THAT(saved_bits, ElementsAre(0, 257, 641, 897));
  EXPECT_THAT(Results(),
              ElementsAre("Error writing intermediate file: " + kNumber.save_name(), kNumber.result_line()));
}

}  // namespace
}  // namespace vok::test
