/*
 * Draws the finished screen lines with the newest at the bottom edge. OnUpdate scrolls the picture
 * by one line or invalidates it all, and has it painted at once. OnDraw works on a copy taken
 * under gScreenLock, so the lock is not held while it draws.
 */
#include "app/view.h"

#include <string>
#include <vector>

#include "app/document.h"
#include "app/screen_lines.h"

namespace vok {
namespace {

// In pixels. Measured at the view's first update, before there is a second thread.
int gLineHeight = 0;

int MeasureLineHeight(HWND window) {
  const HDC dc = GetDC(window);
  SIZE size{};
  GetTextExtentPoint32A(dc, "A", 1, &size);
  ReleaseDC(window, dc);
  return size.cy;
}

/// Newest first; none before the first text.
std::vector<std::string> FinishedLines() {
  const std::lock_guard lock(gScreenLock);
  if (!gScreenLines[0]) return {};
  return {gScreenLines.begin() + 1, gScreenLines.end()};
}

}  // namespace

void CTolvaneView::OnUpdate(LPARAM hint) {
  if (gLineHeight == 0) gLineHeight = MeasureLineHeight(handle());
  if (hint == kLineAdded) {
    // The scroll invalidates the strip it uncovers, so the lines already shown move up without
    // being drawn again.
    ScrollWindow(handle(), 0, -gLineHeight, nullptr, nullptr);
  } else {
    InvalidateRect(handle(), nullptr, TRUE);
  }
  UpdateWindow(handle());
}

void CTolvaneView::OnDraw(HDC dc) {
  const std::vector<std::string> lines = FinishedLines();
  if (lines.empty()) gDocument->ShowProgressTitle("IDLE");

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT client;
  GetClientRect(handle(), &client);
  int y = client.bottom;
  for (const std::string& line : lines) {
    // In a window 50 high with lines of 16, the tops are 34, 18, 2 and -14; the fifth line is
    // skipped.
    if (y <= 0) break;
    y -= gLineHeight;
    TextOutA(dc, 0, y, line.data(), static_cast<int>(line.size()));
  }
}

}  // namespace vok
