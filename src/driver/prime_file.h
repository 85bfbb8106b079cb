// The output file: the input's header, and the lines that proved probable primes.
#pragma once

#include <string>

namespace vok {

class PrimeFile {
 public:
  PrimeFile(std::string name, std::string header);

  const std::string& name() const { return name_; }

  /// Creates the file with its header unless it exists and holds something, and tells whether it can be
  /// opened for appending.
  [[nodiscard]] bool IsReady() const;

  /// Returns once the line is on the disk, or false with the file as it was. With `may_be_there`, the line
  /// is not written again if the file ends with it.
  [[nodiscard]] bool Add(const std::string& line, bool may_be_there) const;

 private:
  /// Only a file that is empty or created here gets the header.
  bool CreateIfMissing() const;

  std::string name_, header_;
};

}  // namespace vok
