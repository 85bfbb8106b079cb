#include "driver/candidate_file.h"

#include <cerrno>

#include "driver/text.h"

namespace vok {
namespace {

/// A state that the system fails to tell once is asked for again: reading the file afresh, the answer to a
/// state not known, would lose the lines of a file that has been removed meanwhile.
FileState StateAtSecondLook(std::FILE* file) {
  const FileState state = StateOf(file);
  return state.size >= 0 ? state : StateOf(file);
}

}  // namespace
CandidateRead CandidateFile::Open() {
  file_ = OpenFile(name_, Access::kRead);
  // A program that writes the file anew may have removed it for a moment: only a file that is still not
  // there at a second look is gone.
  if (!file_ && errno == ENOENT) file_ = OpenFile(name_, Access::kRead);
  if (!file_) return errno == ENOENT ? CandidateRead::kGone : CandidateRead::kUnreadable;
  intact_ = StateAtSecondLook(file_.get());
  if (intact_.size < 0 || !SkipByteOrderMark(file_.get())) return CandidateRead::kUnreadable;
  ReadFilledLine();
  // An editor that saves in place empties the file first, and may do so just after the opening.
  return Taken();
}

CandidateRead CandidateFile::Next(long long first) {
  do {
    ReadFilledLine();
  } while (read_ != LineRead::kEnd && ++number_ < first);
  // The lines passed over need no look: a change meanwhile shows in the state of the first line taken.
  return Taken();
}

void CandidateFile::ReadFilledLine() {
  while ((read_ = ReadLine(file_.get(), line_, kLongestCandidateLine, intact_.size)) == LineRead::kLine &&
         Trim(line_).empty()) {
  }
  if (read_ == LineRead::kTooLong) SkipLine(file_.get());
}

CandidateRead CandidateFile::Taken() {
  const CandidateRead state = Check();
  if (state != CandidateRead::kLine) return state;
  return read_ == LineRead::kEnd ? CandidateRead::kEnded : CandidateRead::kLine;
}

CandidateRead CandidateFile::Check() {
  const FileState now = StateAtSecondLook(file_.get());
  if (now.size < 0) return CandidateRead::kUnreadable;
  if (now.size != intact_.size || now.write_time != intact_.write_time) return CandidateRead::kChanged;
  if (now.change_time == intact_.change_time && !removed_) return CandidateRead::kLine;
  // Only the time of change moved. A removal or a rename does that and leaves the lines as they were; so does
  // a program that writes the file with its time of last write put back, but only while the name leads here.
  if (AnythingAtName()) return CandidateRead::kChanged;
  removed_ = true;
  intact_ = now;
  return CandidateRead::kLine;
}

bool CandidateFile::AnythingAtName() const {
  const File file = OpenFile(name_, Access::kRead);
  if (file) return true;
  // A look that fails for another reason says nothing, and taking it for a change would lose the lines of a
  // file that is only removed: look again.
  return errno != ENOENT && (File(OpenFile(name_, Access::kRead)) || errno != ENOENT);
}

}  // namespace vok
