#include "driver/prime_test.h"

#include <algorithm>
#include <cinttypes>
#include <new>
#include <optional>
#include <string>

#include "driver/arithmetic_errors.h"
#include "driver/control.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/progress.h"
#include "driver/run_settings.h"
#include "driver/save_file.h"
#include "driver/settings.h"
#include "driver/text.h"
#include "fftcore/fft.h"
#include "fftcore/selection.h"
#include "fftcore/setup_state.h"
#include "platform/clock.h"

namespace vok {
namespace {

constexpr std::uint32_t kMeasuredBits = 50;     ///< at each end
constexpr std::uint32_t kCheckpointBits = 128;  ///< between looks at the round-off and at the clock
constexpr std::int64_t kSaveRetrySeconds = 600;

std::int64_t SaveIntervalSeconds() { return std::int64_t{gDiskWriteMinutes} * 60; }

/// What the runs of a test keep of the errors of their number. An error that comes back after the wait is
/// the transform's, not the hardware's, so the number then goes on with more bits a word to spare.
struct ErrorHistory {
  std::string number;  ///< the text of the number that the errors belong to
  bool waited = false;
};
ErrorHistory history;

void ForgetErrors() {
  history = {};
  fft_raised_margin = {};
}

bool ErrorsCameBefore() { return history.waited && history.number == gNumberText; }

/// For the number of the setup that stands, the raise of its margin that gives it another transform, or
/// none. Errors that come back after two bits a word more are no longer the transform's doing.
std::optional<fft_number_margin> LargerMargin() {
  constexpr double kMostRaise = 2;
  // Generic reduction chooses its transform for another number, which has no such search.
  if (fft_generic) return std::nullopt;
  const double margin = fft_margin_of(fft_k, fft_n, fft_c);
  const double larger = fft_margin_for_another_entry(fft_k, fft_n, fft_c, fft_current_entry, fft_zero_padded,
                                                     margin, fft_safety_margin + kMostRaise);
  if (larger < 0) return std::nullopt;
  return fft_number_margin{fft_k, fft_n, fft_c, larger - fft_safety_margin};
}

bigint_ptr MakeExponent() {
  bigint_ptr exponent = AllocateNumber(bigint_bit_length(*gNumber));
  bigint_copy(*gNumber, *exponent);
  bigint_add_small(-1, *exponent);
  return exponent;
}

/// The result line of a composite. The residue is used up, and needs a spare limb.
std::string CompositeText(bigint& residue) {
  std::string text = Format("%s is not prime.  RES64: %016" PRIX64, gNumberText.c_str(), residue.low64());
  if (SettingGetInt(gSettingsFileName, "OldRes64", 1) != 0) {
    bigint_mul_small(3, residue);
    fft_reduce_bigint(residue);
    bigint_sub_small(3, residue);
    text += Format(".  OLD64: %016" PRIX64, residue.low64());
  }
  return text;
}

/// One run, from the start or from the save file, up to the verdict, a stop or an error.
class FermatTest {
 public:
  /// After an error, `larger_margin` is the margin with which to go on at once, if there is one.
  int Run(std::uint32_t base, bool& is_prime, const RecordVerdict& record,
          std::optional<fft_number_margin>& larger_margin) {
    Begin(base);
    larger_margin = larger_margin_;
    while (bit_ < gTestBits) {
      const bool stop = CheckStopRequest();
      const bool checkpoint = bit_ % kCheckpointBits == 0;
      const bool save = stop || (checkpoint && CalendarSeconds() - last_save_ > save_interval_);
      const bool measure = stop || checkpoint || gErrorCheck || IsNearAnEnd(kMeasuredBits);

      // A repeated error forces a save too.
      Square(measure, /*may_save=*/save || IsRememberedErrorBit(bit_));
      // A repeat of an error that came back is not disregarded, as a longer transform is at hand.
      const Squaring squaring = CheckSquaring(bit_, x_, measure, !larger_margin_);
      if (squaring == Squaring::kError) return kTestRestart;

      progress_.CountSquaring(++bit_);
      if ((save || squaring == Squaring::kErrorRepeated) && !Save()) return kTestRestart;
      if (stop) return kTestStopped;
    }
    return Finish(base, is_prime, record);
  }

 private:
  bool IsNearAnEnd(std::uint32_t bits) const { return bit_ <= bits || bit_ + bits >= gTestBits; }

  void Begin(std::uint32_t base) {
    gTestBits = static_cast<std::uint32_t>(bigint_bit_length(*exponent_));
    x_ = fft_alloc_number();
    if (!x_) throw std::bad_alloc();
    has_save_file_ = ReadSaveFile(save_name_, bit_, x_);
    if (!has_save_file_) fft_set_from_double(base, x_);
    progress_.Announce(has_save_file_, bit_);
    if (fft_raised_margin.bits > 0) AppendToResults(Format("Using %s\n", fft_length_text().c_str()));
    fft_set_mul_by_const(static_cast<std::int32_t>(base));
    if (ErrorsCameBefore()) larger_margin_ = LargerMargin();
  }

  void Square(bool measure, bool may_save) {
    // A save and a careful squaring both need plain words, not a transform that has already begun.
    const bool next_is_careful = bit_ + 1 + kCarefulBits >= gTestBits;
    if (!fft_generic) fft_post_fft_flag = !may_save && bit_ >= kCarefulBits && !next_is_careful;

    const bool times_base = bigint_bit(*exponent_, gTestBits - 1 - bit_);
    fft_norm_variant = (measure ? FFT_NORM_ERRCHK : 0) | (times_base ? FFT_NORM_MULCONST : 0);
    if (IsNearAnEnd(kCarefulBits)) {
      fft_square_carefully(x_);
    } else {
      fft_square(x_);
    }
  }

  /// False if x is not a number. A failed write is only reported: the disk may have room again later.
  bool Save() {
    const SaveResult result = WriteSaveFile(save_name_, bit_, x_);
    if (result == SaveResult::kValueInvalid) {
      ReportIllegalSum(bit_);
      return false;
    }
    save_interval_ = SaveIntervalSeconds();
    if (result == SaveResult::kWritten) {
      has_save_file_ = true;
    } else {
      RecordFailure(Format("Error writing intermediate file: %s\n", save_name_.c_str()));
      save_interval_ = std::min(save_interval_, kSaveRetrySeconds);
    }
    last_save_ = CalendarSeconds();
    return true;
  }

  /// kTestRestart if x is not a number.
  int Finish(std::uint32_t base, bool& is_prime, const RecordVerdict& record) {
    bigint_temp_scope temporaries;
    bigint& residue = temporaries.push(gNumber->length() + 1);
    if (fft_to_bigint(x_, residue) != 0) {
      ReportIllegalSum(bit_);
      return kTestRestart;
    }
    // The base is the one prime that Fermat's theorem does not cover.
    is_prime = residue.equals(1) || gNumber->equals(base);
    const std::string result = is_prime ? gNumberText + " is a probable prime." : CompositeText(residue);

    bool in_results = false;
    if (SettingGetInt(gSettingsFileName, is_prime ? "OutputPrimes" : "OutputComposites", 1) != 0) {
      // The result of a long test must be on the disk before its save file goes.
      const bool precious = is_prime || has_save_file_;
      in_results = AppendToResults(result + '\n', precious ? Durability::kCommitted : Durability::kCached);
    }
    // Memory that runs out from here on must not pass for a test that was never done.
    try {
      progress_.ShowResult(result);
      bool forgotten = false;
      const auto forget_save = [&] {
        DeleteSaveFile(save_name_);
        forgotten = true;
      };
      if (!record) {
        forget_save();
      } else if (!record(is_prime, forget_save) && forgotten) {
        Save();
      }
    } catch (const std::bad_alloc&) {
      return in_results ? kTestNoMemoryAfterResult : kTestNoMemoryAfterVerdict;
    }
    return kTestFinished;
  }

  Progress progress_;
  std::optional<fft_number_margin> larger_margin_;
  const bigint_ptr exponent_ = MakeExponent();
  fft_number x_ = nullptr;  ///< the teardown releases it
  std::uint32_t bit_ = 1;   ///< the next to do

  const std::string save_name_ = MakeSaveFileName(*exponent_);
  bool has_save_file_ = false;
  std::int64_t last_save_ = CalendarSeconds();
  std::int64_t save_interval_ = SaveIntervalSeconds();
};

int RunAndTearDown(std::uint32_t base, bool& is_prime, const RecordVerdict& record,
                   std::optional<fft_number_margin>& larger_margin) {
  const struct Teardown {
    ~Teardown() { fft_teardown(); }
  } teardown;
  return FermatTest().Run(base, is_prime, record, larger_margin);
}

}  // namespace

int RunProbablePrimeTest(std::uint32_t base, bool& is_prime, const RecordVerdict& record) {
  if (history.number != gNumberText) ForgetErrors();
  std::optional<fft_number_margin> larger_margin;
  const int result = RunAndTearDown(base, is_prime, record, larger_margin);
  if (result != kTestRestart) {
    ForgetErrors();
    return result;
  }
  if (larger_margin) {
    fft_raised_margin = *larger_margin;
    ReportErrorAgain();
    return kTestRestart;
  }
  history.number = gNumberText;
  history.waited = true;

  PrintToScreenAndResults("Possible hardware failure, consult the readme file.\n");
  PrintToScreenAndResults("Continuing from last save file.\n");
  if (WaitAfterError()) return kTestRestart;
  ForgetErrors();
  return kTestStopped;
}

}  // namespace vok
