// The files that the work reads and writes, each of which must be a file of its own: a results file that is
// also the input file would feed every result back in as a candidate, without end.
#pragma once

#include <string>

namespace vok {

/// Why the work cannot start: two of its files are one file, however their names are spelled or linked, or
/// one of them bears the name of a save file. Empty if every file is apart from every other.
std::string WhyFilesMeet(const std::string& input_name, const std::string& output_name);

/// Whether the file at the name is, by its identity, one of the files of the work that the settings name.
bool IsFileOfTheWork(const std::string& name);

}  // namespace vok
