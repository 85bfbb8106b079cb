// A dialog's boxes are sized for the font that its template names. A system that lacks this font puts
// another in its place, whose wider letters would lose the ends of the labels.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace vok {

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

/// If a label is cut off, gives all controls the largest smaller font in which none is. The result is that
/// font, which must outlive them, or null if they keep their own.
Font FitFontToLabels(HWND dialog);

}  // namespace vok
