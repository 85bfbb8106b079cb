// Moves values between a dialog's members and its controls. One list of calls serves both directions.
#pragma once

#include <string>

#include "framework/window.h"

namespace vok {

class DataExchange {
 public:
  /// Ends an exchange at the first control whose content is not acceptable.
  struct Refusal {
    int control_id;
    std::string message;
  };

  /// With `reading` the values go from the controls into the members, and are checked.
  DataExchange(HWND dialog, bool reading) : dialog_(dialog), reading_(reading) {}

  bool reading() const { return reading_; }

  /// Attaches `control` to the dialog's control, the first time.
  void Control(int id, Window& control) const;

  void Text(int id, std::string& value) const;
  void Text(int id, int& value) const;
  void Text(int id, unsigned& value, unsigned minimum, unsigned maximum) const;
  void Check(int id, int& value) const;

  /// The index of the chosen button within the group that starts at `first_id`; -1 for none.
  void Radio(int first_id, int& index) const;

 private:
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  template <class Integer>
  void Number(int id, Integer& value, UINT complaint) const;

  HWND dialog_;
  bool reading_;
};

}  // namespace vok
