// The files that the work reads and writes, each of which must be a file of its own: a results file that is
// also the input file would feed every result back in as a candidate, without end.
#pragma once

#include <optional>
#include <string>

namespace vok {

/// Why the work cannot start: two of its files are one file, however their names are spelled or linked, or
/// one of them bears the name of a save file. Empty if every file is apart from every other.
std::string WhyFilesMeet(const std::string& input_name, const std::string& output_name);

/// Why the number file of the command line cannot be tested: it is the results, log or settings file, to
/// which the test or the exit would write. Empty if it is none of them.
std::string WhyNumberFileMeets(const std::string& number_file);

/// The file that the command line names for its number, if it names one rather than spelling the number.
std::optional<std::string> NumberFileOfTheCommandLine();

/// Whether the file at the name is, by its identity, one of the files of the work that the settings or the
/// command line name.
bool IsFileOfTheWork(const std::string& name);

}  // namespace vok
