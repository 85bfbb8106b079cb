// Fills the screen lines, and tells the view.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/document.h"
#include "app/screen_lines.h"
#include "app/view.h"
#include "driver/screen.h"

namespace vok {

CTolvaneDoc* gDocument = nullptr;
std::array<char*, kScreenLineCount> gScreenLines{};
std::mutex gScreenLock;

namespace {

void AppendToLine(char* line, std::string_view text) {
  const std::size_t used = std::strlen(line);
  line[used + text.copy(line + used, kScreenLineBytes - 1 - used)] = '\0';
}

/// The oldest line's buffer becomes the line being built.
void FinishLine() {
  std::ranges::rotate(gScreenLines, gScreenLines.end() - 1);
  gScreenLines[0][0] = '\0';
}

}  // namespace

CTolvaneDoc::CTolvaneDoc() { gDocument = this; }

CTolvaneDoc::~CTolvaneDoc() {
  gScreenLines = {};
  gDocument = nullptr;
}

void CTolvaneDoc::AllocateLines() {
  if (m_lineStorage) return;
  m_lineStorage = std::make_unique<char[]>(kScreenLineCount * kScreenLineBytes);
  for (int i = 0; i < kScreenLineCount; ++i) gScreenLines[i] = &m_lineStorage[i * kScreenLineBytes];
}

void CTolvaneDoc::AppendScreenText(std::string_view text) {
  std::string lines;
  {
    const std::lock_guard lock(gScreenLock);
    AllocateLines();
    lines = m_lineBreaker.Add(text);
  }
  std::string_view rest = lines;
  for (std::size_t end; (end = rest.find('\n')) != rest.npos; rest.remove_prefix(end + 1)) {
    {
      const std::lock_guard lock(gScreenLock);
      AppendToLine(gScreenLines[0], rest.substr(0, end));
      FinishLine();
    }
    UpdateAllViews(kLineAdded);
  }
}

void CTolvaneDoc::ReserveInPlaceLine() {
  {
    const std::lock_guard lock(gScreenLock);
    AllocateLines();
    m_pInPlaceLine = gScreenLines[0];
    FinishLine();
  }
  UpdateAllViews(kLineAdded);
}

void CTolvaneDoc::RewriteInPlaceLine(std::string_view line) {
  {
    const std::lock_guard lock(gScreenLock);
    m_pInPlaceLine[0] = '\0';
    AppendToLine(m_pInPlaceLine, line.substr(0, line.find('\n')));
  }
  UpdateAllViews(kLineRewritten);
}

void PrintToScreen(std::string_view text) { gDocument->AppendScreenText(text); }
void ReserveProgressLine() { gDocument->ReserveInPlaceLine(); }
void RewriteProgressLine(std::string_view line) { gDocument->RewriteInPlaceLine(line); }

}  // namespace vok
