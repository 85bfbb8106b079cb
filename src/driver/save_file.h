// Save files: how far the test of `gNumber` has come. Every field is made of little-endian 32-bit words.
//
//   | magic | version | bit | count | count words of the value | checksum | identity: 2 words |
//                     '---- their sum is the checksum ---------'
//
// The name has only seven digits, so numbers share names. The identity, a hash of N, tells them apart; a
// file that ends at the checksum is taken on trust. A file that belongs to another number, or that cannot
// be read, is never resumed from, replaced or deleted. The test then saves under a spare name, which is the
// name followed by the identity: z0012345.8C0F3A5E91D2B674.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bigint/bigint.h"
#include "fftcore/fft_number.h"

namespace vok {

/// "z" and seven digits that depend on the exponent N - 1.
std::string MakeSaveFileName(const bigint& exponent);

/// The name as the program spells the save file or temporary file that it may be, in any case of letters;
/// none if it is no such name.
std::optional<std::string> AsSaveFileName(std::string_view name);

enum class SaveResult { kWritten, kWriteFailed, kValueInvalid };

/// Stores x and the next bit to do. With `gTwoBackupFiles` the earlier save stays until the new one is on
/// the disk. If x is not a number in normal form, no file is touched. Memory that runs out is a failed write,
/// which leaves the earlier save as it was.
SaveResult WriteSaveFile(const std::string& name, std::uint32_t bit, const double* x);

/// Fills bit and x if there is a save of this number. A damaged file is reported and deleted.
bool ReadSaveFile(const std::string& name, std::uint32_t& bit, fft_number x);

/// Deletes this number's saves, and whatever an interrupted write left of one.
void DeleteSaveFile(const std::string& name);

/// A test that has finished may save again if its line cannot be marked done, so that the line takes no
/// time when it is taken up again. Once a later line is marked done, that save would only be resumed by a
/// test of the same number, which would then repeat its verdict without a squaring: this deletes it.
void DeleteSavesOfDoneLines();

}  // namespace vok
