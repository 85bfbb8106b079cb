// The output file: the input's header, and the lines that proved probable primes.
#pragma once

#include <string>

#include "driver/candidate_forms.h"

namespace vok {

class PrimeFile {
 public:
  PrimeFile(std::string name, FileHeader header);

  const std::string& name() const { return name_; }

  /// Creates the file with its header unless it holds one or something else, and tells why the primes could
  /// not be added to it: it is the settings or the results file, or cannot be opened for appending, or cannot
  /// be read, or its header names other numbers than the candidate file's. Empty if they can.
  std::string WhyNotReady() const;

  /// Returns once the line is on the disk, or false with the file as it was. With `may_be_there`, the line
  /// is not written again if the file ends with it.
  [[nodiscard]] bool Add(const std::string& line, bool may_be_there) const;

 private:
  std::string name_;
  FileHeader header_;
};

}  // namespace vok
