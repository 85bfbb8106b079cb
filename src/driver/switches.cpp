#include "driver/switches.h"

#include <cctype>

#include "driver/text.h"

namespace vok {

Switches ParseSwitches(std::span<const std::string> arguments) {
  Switches switches;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool is_switch = argument.starts_with('-');
    const int letter = is_switch ? std::toupper(static_cast<unsigned char>(argument[1])) : 0;
    const bool value_may_follow = argument.size() == 2 && i + 1 < arguments.size();

    if (letter == 'A') {
      const bool apart = value_may_follow && IsDecimal(arguments[i + 1]);
      const std::string digits = apart ? arguments[++i] : argument.substr(2);
      if (const std::optional<int> instance = digits.empty() ? 0 : ParseDecimal<int>(digits)) {
        switches.instance = *instance;
      } else {
        switches.unknown.push_back("-A" + digits);
      }
    } else if (letter == 'W') {
      switches.folders.push_back(value_may_follow ? arguments[++i] : argument.substr(2));
    } else if (is_switch || switches.number) {
      switches.unknown.push_back(argument);
    } else {
      switches.number = argument;
    }
  }
  return switches;
}

}  // namespace vok
