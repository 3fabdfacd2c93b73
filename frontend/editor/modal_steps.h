// Answers for the editor's modal dialogs in scripted sessions: the steps of
// a "dialog ID" block run, one at a time, when that dialog opens and waits;
// a dialog a step opens takes the next block queued. A dialog still open
// after its steps closes as its close box would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zevo::editor {

class EditorFrontEnd;

// Queues the steps for the next modal dialog, which must be RESOURCE.
void queue_modal_steps(EditorFrontEnd& front_end, std::int16_t resource, std::vector<std::string> steps,
                       const std::string& queued_by);

}  // namespace zevo::editor
