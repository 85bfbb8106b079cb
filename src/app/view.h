// Paints the screen lines from the bottom of the window upwards.
#pragma once

#include "framework/document.h"

namespace vok {

/// The hints of a view update.
enum ScreenChange { kLineAdded = 0, kLineRewritten = 1 };

class CTolvaneView : public View {
 public:
  void OnUpdate(LPARAM hint) override;

 private:
  void OnDraw(HDC dc) override;
};

}  // namespace vok
