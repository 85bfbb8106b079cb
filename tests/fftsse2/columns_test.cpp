// Pass 1 of every sign and row count against a direct DFT, under every form of the sums.
#include <map>

#include "fftsse2/direct_sums.h"
#include "fftsse2/narrow_member.h"
#include "fftsse2/scratch32k_3dn/members.h"
#include "fftsse2/two_pass/pass1.h"

namespace vok::test {
namespace {

using namespace sse2;

// Fills two columns of one group with random words, runs the forward levels of pass 1 and compares
// what they store with directly computed sums, then runs the inverse levels and expects the words
// back, scaled by half the column length. Minus members are checked as the spectrum of real
// values, plus members as a complex transform of half the length. The three forms of the sums work
// on one number, each run writing fresh words to its columns first.
constexpr double kTolerance = 1e-8;

/// The first entry of each sign and row count.
std::vector<Entries> shapes() {
  std::map<std::pair<Sign, int>, Entries> first;
  for (const fft_table_entry* entry : sse2_entries(&fft_table_entry::two_pass)) {
    const Member& member = member_of(*entry);
    // A later entry of the same sign and row count finds its key taken and is dropped, so each
    // parameter holds exactly one entry, which the test and its name take as element 0.
    first.insert({{member.sign, member.rows}, {entry}});
  }
  std::vector<Entries> all;
  for (const auto& [shape, entry] : first) all.push_back(entry);
  return all;
}

std::string shape_name(const testing::TestParamInfo<Entries>& info) {
  const Member& member = member_of(*info.param[0]);
  return (member.sign == Sign::minus ? "minus_" : "plus_") + std::to_string(member.rows);
}

/// One lane of one line, through all rows.
class Column {
 public:
  // Writes the input into the number and keeps a copy to judge by, so a column must be built
  // before the forward levels run.
  Column(const NarrowMember& narrow, int line, int lane) : narrow_(narrow), line_(line), lane_(lane) {
    for (int j = 0; j < size(); ++j) words_.push_back(word(j) = random_word());
  }

  void expect_real_spectrum() const {
    const DirectDft dft(words_);
    ASSERT_LT(std::abs(value(0) - Value(dft[0].real(), dft[size() / 2].real())), kTolerance);
    int place = 0;
    for (const int k : complex_frequencies(size()))
      ASSERT_LT(std::abs(value(++place) - dft[k]), kTolerance) << "frequency " << k;
    // Place 0 holds the two real terms: 80 rows give 320 words, 160 places and 159 complex terms.
    ASSERT_EQ(place, size() / 2 - 1);
  }

  void expect_folded_spectrum() const {
    const int cells = size() / 2;
    Sequence folded(cells);
    // At the points with a quarter twist X^cells is i, so word j + cells joins word j as its
    // imaginary part.
    for (int j = 0; j < cells; ++j) folded[j] = {words_[j].real(), words_[j + cells].real()};
    const DirectDft dft(folded, 0.25);
    for (int place = 0; place < cells; ++place)
      ASSERT_LT(std::abs(value(place) - dft[digit_reversed(place, cells)]), kTolerance) << "place " << place;
  }

  /// Pass 2 hands the two real terms back at half the scale of the others.
  void halve_real_terms() const {
    slot(0) /= 2;
    slot(1) /= 2;
  }

  void expect_words_back() const {
    for (int j = 0; j < size(); ++j)
      ASSERT_NEAR(word(j) / (size() / 2), words_[j].real(), kTolerance) << "word " << j;
  }

 private:
  int size() const { return 4 * narrow_.member.rows; }

  double& word(int j) const {
    return fft_word_at(narrow_.number,
                       fft_word_offset(fft_length, (2 * j + lane_) * sse2::kChunkLines + line_));
  }
  /// Counts the slots row by row.
  double& slot(int i) const {
    // Slot 5 of lane 0 is double 2 in the line of row 1: a row holds four slots of each lane, the
    // two lanes side by side.
    return narrow_.number[8 * (i / 4 * narrow_.member.row_stride() + line_) + 2 * (i % 4) + lane_];
  }
  Value value(int place) const { return {slot(2 * place), slot(2 * place + 1)}; }

  const NarrowMember& narrow_;
  int line_, lane_;
  Sequence words_;
};

template <class V>
void check_columns(const NarrowMember& narrow, const char* sums) {
  SCOPED_TRACE(sums);
  const int lines = narrow.member.lines;
  const bool minus = narrow.member.sign == Sign::minus;
  const Pass1<V> pass1(narrow.member, narrow.number);
  const Group group{lines, lines};
  const Column columns[] = {{narrow, lines, 0}, {narrow, 2 * lines - 1, 1}};

  pass1.pass1_forward_levels(group, pass1.rows_of(narrow.number, group));
  for (const Column& column : columns) {
    minus ? column.expect_real_spectrum() : column.expect_folded_spectrum();
    if (minus) column.halve_real_terms();
  }
  pass1.pass1_inverse_levels(group);
  pass1.put_back(group);
  for (const Column& column : columns) column.expect_words_back();
}

class Sse2Columns : public testing::TestWithParam<Entries> {};

TEST_P(Sse2Columns, LeaveTheSpectrumInTheOrderOfPass2AndTakeItBack) {
  const NarrowMember narrow(member_of(*GetParam()[0]));
  check_columns<PrefetchVariant>(narrow, "the sums of the prefetch routines");
  check_columns<ThreeDNowVariant>(narrow, "the sums of the 3DNow routines");
  check_columns<scratch32k_3dn::Pass1Variant>(narrow, "doubled sums");
}

INSTANTIATE_TEST_SUITE_P(, Sse2Columns, testing::ValuesIn(shapes()), shape_name);

}  // namespace
}  // namespace vok::test
