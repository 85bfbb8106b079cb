// Names the three classes of a single-document program and owns their objects.
#pragma once

#include <memory>

#include "framework/frame.h"

namespace vok {

/// The objects outlive their windows: a handler that is still on the stack when the frame is destroyed,
/// under a modal dialog for instance, returns into a living object.
struct DocumentTemplate {
  UINT resource_id = 0;
  std::unique_ptr<Document> document;
  std::unique_ptr<Frame> frame;
  std::unique_ptr<View> view;
};

template <class DocumentClass, class FrameClass, class ViewClass>
DocumentTemplate SingleDocumentTemplate(UINT resource_id) {
  return {resource_id, std::make_unique<DocumentClass>(), std::make_unique<FrameClass>(),
          std::make_unique<ViewClass>()};
}

}  // namespace vok
