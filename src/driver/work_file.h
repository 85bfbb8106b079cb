// The ordinary work: a candidate file, tested line by line.
//
// The settings name the files and hold the position. For each line, in this order: the results, then the
// line in the output file if it succeeded, then the save file goes, and only then "PgenLine"; if that fails,
// the final value is saved again. So a kill or a failed write at any moment costs at most the work since the
// last save, and never a prime.
#pragma once

namespace vok {

/// Tests from line "PgenLine" until the file ends, or until a stop or a failure. Only an end reached in a run
/// that has not seen the file change sets "WorkDone": a file that is being written is read again after a
/// moment, from the line in hand, and its end is left for the next start.
void TestWorkFile();

}  // namespace vok
