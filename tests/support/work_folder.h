// What the tests of the driver and of the programs share: a folder to work in, and the expected results.
#pragma once

#include <gmpxx.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/text.h"
#include "support/gmp.h"

namespace vok::test {

/// Ends every settings file, so that a test's own lines come first and win.
inline const std::string kCommonSettings = "BootDelay=0\n";
/// Starts the work on in.txt.
inline const std::string kWorkSettings = "PgenInputFile=in.txt\nPgenOutputFile=out.txt\nWorkDone=0\n";

/// An empty folder that is the current directory while it lives.
class WorkFolder {
 public:
  WorkFolder() {
    if (!mkdtemp(path_.data())) throw std::runtime_error("cannot make " + path_);
    std::filesystem::current_path(path_);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  const std::filesystem::path previous_ = std::filesystem::current_path();
  std::string path_ = std::filesystem::temp_directory_path() / "vok-test-XXXXXX";
};

inline void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

/// Writes a settings file as one saved a while before the program starts, which takes it at once: one
/// written less than a second ago is waited for, as another program may still be writing it.
inline void WriteSettled(const std::string& name, const std::string& bytes) {
  Write(name, bytes);
  std::filesystem::last_write_time(name,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::seconds(5));
}

/// Empty if there is no such file.
inline std::string Read(const std::string& name) {
  std::ostringstream bytes;
  bytes << std::ifstream(name, std::ios::binary).rdbuf();
  return bytes.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

/// The lines of the results file without its time stamps.
inline std::vector<std::string> Results() {
  std::vector<std::string> lines = Lines(Read("results.txt"));
  std::erase_if(lines, [](const std::string& line) { return line.starts_with('['); });
  return lines;
}

/// The save files in the current directory, and their temporaries.
inline std::set<std::string> SaveFiles() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename();
    if (name.starts_with('z') || name.starts_with('y')) names.insert(name);
  }
  return names;
}

inline mpz_class PowerOfThree(const mpz_class& exponent, const mpz_class& modulus) {
  mpz_class power = 3;
  mpz_powm(power.get_mpz_t(), power.get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
  return power;
}

inline bool PassesFermat(const mpz_class& number) {
  return number == 3 || (number > 1 && PowerOfThree(number - 1, number) == 1);
}

/// The line that the results file must get for a number that is shown as `text`.
inline std::string ResultLine(const std::string& text, const mpz_class& number) {
  if (PassesFermat(number)) return text + " is a probable prime.";
  const mpz_class residue = PowerOfThree(number - 1, number);
  const mpz_class old = mod(3 * residue, number) - 3;
  // get_ui gives the low 64 bits of the magnitude.
  return Format("%s is not prime.  RES64: %016lX.  OLD64: %016lX", text.c_str(), residue.get_ui(),
                old.get_ui());
}

}  // namespace vok::test
