// The candidate file as the work reads it: one open file, the state that it had when it was opened, and the
// count of its lines.
//
// Another program may write the file, remove it or put another in its place at any moment, and a line read
// meanwhile may be a part of a line, or the parts of two versions. So a line is given only while the open
// file is as it was when it was opened. A file that is only removed or renamed keeps its lines, and is read
// on to its end; one that was written, or whose name now leads to another file, is `kChanged`.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "driver/files.h"

namespace vok {

/// Longer than any line of the format, but short enough that a file of one endless line costs no memory.
inline constexpr size_t kLongestCandidateLine = 1000;

enum class CandidateRead {
  kLine,        ///< the next line, whole, of the version that was opened
  kChanged,     ///< read it again, from the line in hand
  kGone,        ///< nothing stands at the name
  kUnreadable,  ///< the file, or its state, cannot be read
  kEnded,       ///< the end of the version that was opened
};

class CandidateFile {
 public:
  explicit CandidateFile(std::string name) : name_(std::move(name)) {}

  /// Opens the file and reads its header, which is the line of a kLine.
  CandidateRead Open();
  /// The next line that is not blank, passing over those before line `first`. Lines are counted from 1,
  /// after the header.
  CandidateRead Next(long long first);

  const std::string& line() const { return line_; }
  bool too_long() const { return read_ == LineRead::kTooLong; }
  /// The line given last was the last of the file, and has no line end.
  bool at_end() const { return std::feof(file_.get()) != 0; }
  bool failed() const { return std::ferror(file_.get()) != 0; }
  long long number() const { return number_; }
  std::FILE* get() const { return file_.get(); }

 private:
  void ReadFilledLine();
  /// The answer for the line just read, or for the end.
  CandidateRead Taken();
  CandidateRead Check();
  /// Whether anything stands at the name: a file written with its time of last write put back, or another
  /// file, is read again all the same.
  bool AnythingAtName() const;

  const std::string name_;
  File file_;
  /// The state of the open file while it holds the lines of the version opened: as opened, or as a removal
  /// or a rename from its name has left it.
  FileState intact_;
  bool removed_ = false;  ///< from its name, with its lines as they were
  long long number_ = 0;
  std::string line_;
  LineRead read_ = LineRead::kEnd;
};

}  // namespace vok
