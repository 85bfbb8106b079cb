#include "framework/document.h"

#include "framework/frame.h"

namespace vok {

void Document::Connect(Frame& frame, View& view) {
  frame_ = &frame;
  view_ = &view;
}

void Document::UpdateAllViews(LPARAM hint) {
  if (view_ && view_->handle()) view_->OnUpdate(hint);
}

void Document::OnCloseDocument() { frame_->DestroyWindow(); }

bool View::Create(HWND frame) {
  return CreateFrom({.class_name = "VokView",
                     .title = "",
                     .style = WS_CHILD | WS_VISIBLE,
                     .extended_style = WS_EX_CLIENTEDGE,
                     .parent = frame});
}

LRESULT View::Default(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return Window::Default(message, wparam, lparam);
  PAINTSTRUCT paint;
  OnDraw(BeginPaint(handle(), &paint));
  EndPaint(handle(), &paint);
  return 0;
}

}  // namespace vok
