#include "framework/fit_font.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/window.h"

namespace vok {
namespace {

constexpr int kSmallestLegiblePixels = 8;

std::vector<HWND> ControlsOf(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    controls.push_back(control);
  }
  return controls;
}

bool IsLabel(HWND control) { return SendMessageA(control, WM_GETDLGCODE, 0, 0) == DLGC_STATIC; }

bool TextFits(HWND label, HFONT font) {
  RECT room;
  GetClientRect(label, &room);
  RECT needed = room;
  const HDC dc = GetDC(label);
  const HGDIOBJ before = SelectObject(dc, font);
  DrawTextA(dc, WindowText(label).c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK);
  SelectObject(dc, before);
  ReleaseDC(label, dc);
  return needed.right <= room.right && needed.bottom <= room.bottom;
}

}  // namespace

Font FitFontToLabels(HWND dialog) {
  const std::vector<HWND> controls = ControlsOf(dialog);
  const auto labels_fit = [&](HFONT font) {
    return std::ranges::all_of(controls, [&](HWND c) { return !IsLabel(c) || TextFits(c, font); });
  };
  const auto own = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  LOGFONTA description;
  if (labels_fit(own) || !GetObjectA(own, sizeof description, &description)) return nullptr;

  // A negative height is that of the letters, without the space between lines.
  for (int pixels = -description.lfHeight - 1; pixels >= kSmallestLegiblePixels; --pixels) {
    description.lfHeight = -pixels;
    Font font(CreateFontIndirectA(&description));
    if (!labels_fit(font.get())) continue;
    for (const HWND control : controls) {
      SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    }
    return font;
  }
  return nullptr;
}

}  // namespace vok
