// A document holds the data; its view is the child window that paints it.
#pragma once

#include "framework/window.h"

namespace vok {

class Frame;
class View;

class Document : public CommandTarget {
 public:
  void Connect(Frame& frame, View& view);

  /// Calls the view's OnUpdate, on the calling thread.
  void UpdateAllViews(LPARAM hint);

  /// Destroys the frame, which ends the message loop.
  virtual void OnCloseDocument();

 private:
  Frame* frame_ = nullptr;
  View* view_ = nullptr;
};

class View : public Window {
 public:
  bool Create(HWND frame);

  /// The document has changed; the hint says how. Called once with hint 0 when the view is new.
  virtual void OnUpdate(LPARAM hint) = 0;

 protected:
  virtual void OnDraw(HDC dc) = 0;

  LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam) override;
};

}  // namespace vok
