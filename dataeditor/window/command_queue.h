// The editor's one command queue and the dictionary command text it builds.
// Every change a user makes leaves the editor as command lines collected
// here and sent to the engine as one channel request ending "_CHECKPOINT.";
// the channel's hold bracket keeps the engine from a half-built batch and
// is closed once the batch is queued; the request stays open until the
// engine reports it done (INTRAREQDONE), then cq_end closes it. Lines are built in
// growing strings of any length and kept in the named heap "CmdQueue".
// Results are 0 on success unless said.
#pragma once

#include <cstdint>
#include <string>

#include "dataeditor/editor_instance.h"

namespace zevo::grid {

// Empties the list, opens the hold bracket and a request, opens the heap.
// The status of link_open_request; on failure the bracket is closed again
// and nothing may be queued.
int cq_begin(CommandQueue& queue);
// Empties the list and reopens the heap; the request stays (callers that go
// on queueing into the same open request after cq_send).
int cq_reset(CommandQueue& queue);
// Appends a copy of TEXT; 1 when the heap gives no block (nothing changes).
int cq_add(CommandQueue& queue, const std::string& text);
// Appends "_CHECKPOINT." (a non-empty list only; then the data-changed word
// becomes 1), hands every line to the channel with *REQUEST_ID receiving the
// request's identifier, and empties the heap. An empty list sends nothing
// and ends the request at once. 0 or the first nonzero status; a failed
// put stops and leaves the lines queued and the request open.
int cq_send(CommandQueue& queue, std::int32_t* request_id);
// Runs the deferred redraw, closes the request (and the hold bracket when
// the batch never went); the status of link_close_request (the handle is
// cleared all the same).
int cq_end(CommandQueue& queue);
// Lines queued and not yet sent (tests).
int cq_line_count(const CommandQueue& queue);
std::string cq_line(const CommandQueue& queue, int index);

// Command builders: each queues one line (value labels several).
int cq_add_insert(CommandQueue& queue, std::int16_t width, std::int32_t position, const char* name);
int cq_add_delete(CommandQueue& queue, std::int32_t first, std::int32_t last);
int cq_add_modtype(CommandQueue& queue, std::int32_t position, std::int16_t width);
int cq_add_rename(CommandQueue& queue, const char* old_name, const char* new_name);
int cq_add_formats(CommandQueue& queue, const char* first, const char* last, std::int16_t unused,
                   std::int16_t format, std::int16_t width, std::int16_t decimals);
// COUNT texts in use (negative: the first two are a range).
int cq_add_missing(CommandQueue& queue, const char* first, const char* last, std::int16_t count,
                   const char* a, const char* b, const char* c);
struct LabelList {
  std::int32_t count = 0;
  const char* const* values = nullptr;
  const char* const* labels = nullptr;
};
int cq_add_value_labels(CommandQueue& queue, const char* first, const char* last,
                        std::int16_t string_width, std::int16_t format, const LabelList* labels);
int cq_add_variable_label(CommandQueue& queue, const char* name, const char* label);

// The editor's operations over the queue and the data manager's copy.
int de_insert_variable(CommandQueue& queue, std::int16_t width, std::int32_t position, const char* name);
int de_delete_variables(CommandQueue& queue, std::int32_t first, std::int32_t last);
int de_change_type(CommandQueue& queue, std::int32_t index, std::int32_t position, std::int16_t width,
                   std::int16_t format_type, std::int16_t format_width, std::int16_t format_decimals);
// A missing value as the MISSING VALUES command takes it (empty for none).
std::string de_missing_value_text(bool string, std::int16_t format, const char* text);
int de_set_missing(CommandQueue& queue, std::int16_t string, std::int16_t format, const char* first,
                   const char* last, std::int16_t count, const char* a, const char* b, const char* c);
int de_rename_variable(CommandQueue& queue, const char* old_name, const char* new_name);
int de_set_formats(CommandQueue& queue, const char* first, const char* last, std::int16_t unused,
                   std::int16_t format, std::int16_t width, std::int16_t decimals);
int de_set_value_labels(CommandQueue& queue, const char* first, const char* last,
                        std::int16_t string_width, std::int16_t format, const LabelList* labels);
int de_set_variable_label(CommandQueue& queue, const char* name, const char* label);
// The word position and width for a new variable at INDEX (0: the one after
// the new variable just placed). 0 when computed from the dictionary.
int de_insert_position(std::int32_t index, std::int32_t* position, std::int16_t* width,
                       std::int16_t new_width);
// Queues "_DEDATA." (the data manager's first change of its cases); outside
// a collecting batch it goes as a request of its own.
void de_queue_dedata();

}  // namespace zevo::grid
