// Expansion frames and macro values in the workspace, shared by the driver
// and argument collection (expansion_driver.cc) and the macro code
// interpreter (macro_interpreter.cc).
//
// Frame (16 + N cells, N = parameters + locals): 1 tag 1, 2 the previous
// current frame, 3 size, 4 definition, 5 value stack (newest first), 6 step,
// 7 sub-state, 8 enclosure depth (a !DO !IN head: the list's slot), 9
// positional arguments read, 10 role, 11 parameter counter or program
// counter, 12 tokens in the value, 13 current parameter entry, 14-16 blank
// flags, 17.. one value per parameter and local.
// Value (5 cells): tag 2, link, size, first item, last item.
// Item (8 cells and the text): tag 3, previous, size, next, kind, code,
// sign (1: a number printed without a minus), text length, the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/macro/macro_records.h"

namespace zevo::macro {

namespace frame {
inline constexpr std::int32_t kPrevious = 2, kDefinition = 4, kValues = 5, kStep = 6, kSubState = 7,
                              kDepth = 8, kPositionalsRead = 9, kRole = 10, kCounter = 11, kTokens = 12,
                              kParameter = 13, kBlankBefore = 14, kLineEnd = 15, kBlankAfter = 16,
                              kSlots = 16;
}
namespace value {
inline constexpr std::int32_t kFirst = 4, kLast = 5, kCells = 5;
}
namespace item {
inline constexpr std::int32_t kPrevious = 2, kNext = 4, kKind = 5, kCode = 6, kSign = 7, kLength = 8,
                              kText = 9;
}

enum Step : std::int32_t { kScanStep = 1, kCollectStep = 2, kCompleteStep = 3, kRunStep = 4, kFinishStep = 5 };
enum Role : std::int32_t { kCall = 0, kEvalRole = 1, kHeadRole = 2, kTailRole = 3, kUnquoteRole = 5,
                           kDefaultRole = 6, kInListRole = 7 };

// The workspace seen through the frames' and values' cells. Every routine
// that fails for want of room reports its warning and returns 0 or false.
class Frames {
 public:
  explicit Frames(std::int32_t* w) : raw_(w), w_(w) {}

  std::int32_t* raw() const { return raw_; }
  std::int32_t at(std::int32_t block, std::int32_t c) const { return w_.cell(block + c - 1); }
  void set(std::int32_t block, std::int32_t c, std::int32_t v) { w_.set_cell(block + c - 1, v); }
  std::int32_t current() const;
  std::int32_t fc(std::int32_t c) const { return at(current(), c); }
  void set_fc(std::int32_t c, std::int32_t v) { set(current(), c, v); }
  std::int32_t definition() const { return fc(frame::kDefinition); }
  std::int32_t def_cell(std::int32_t c) const { return at(definition(), c); }

  // A zeroed block of SIZE cells: a spare of that size when one is kept,
  // else from the workspace; and its release, to the spares when small.
  // Without the spares each small block freed inside a long expansion would
  // stay a hole of the workspace's free list, which every later free walks.
  std::int32_t take_block(std::int32_t kind, std::int32_t size);
  void give_block(std::int32_t block);
  // Frees every spare block (the expansion is over).
  void release_spares();

  // Items and values.
  std::int32_t new_item(std::int32_t kind, std::int32_t code, std::string_view text);  // MCNEWT; 218
  std::int32_t new_value();                                                             // MCNEWL; 218
  void free_value(std::int32_t v);                                                      // MCFREL
  void append(std::int32_t v, std::int32_t i);                                          // MCAPPI
  void concatenate(std::int32_t a, std::int32_t b);  // MCCATL: A's items before B's
  std::int32_t copy(std::int32_t v);                 // MCCOPY
  void drop_last(std::int32_t v);                    // MCDROP
  bool empty(std::int32_t v) const { return v == 0 || at(v, value::kFirst) == 0; }
  std::string item_text(std::int32_t i) const;
  // MCJOIN's text, quotes and signs written.
  std::string joined(std::int32_t v) const;
  // A value of one item; 0 when there is no room.
  std::int32_t value_of(std::int32_t kind, std::int32_t code, std::string_view text);

  // The value stack of the current frame.
  std::int32_t top() const { return fc(frame::kValues); }
  void push_value(std::int32_t v);
  std::int32_t pop_value();  // detached; 0 when the stack is empty
  // Whether the stack holds at least K values (walks no more than K).
  bool holds(std::int32_t k) const;

  // Slot S of the current frame (17 + S - 1).
  std::int32_t slot(std::int32_t s) const { return fc(frame::kSlots + s); }
  void set_slot(std::int32_t s, std::int32_t v) { set_fc(frame::kSlots + s, v); }
  std::int32_t slot_of(std::int32_t cls, std::int32_t number) const;

  // MCTDEF: a temporary definition NAME with one delimiting-5 parameter.
  std::int32_t temporary_definition(std::string_view name, bool expand);
  // MCPSHF: a frame for DEFINITION becomes current; false (230) without room.
  bool push_frame(std::int32_t definition);
  void pop_frame();  // MCPOPF

 private:
  std::int32_t* raw_;
  Workspace w_;
};

// Steps of the driver.
void scan_defaults(Frames& f, bool& err);                  // MCSCAN
void collect_arguments(Frames& f, bool& err, bool& end);   // MCCOLL
void complete_rescan(Frames& f, bool& err);                // MCCOMP
void run_instruction(Frames& f, bool& end, bool& err);     // MCEXEC

// Pushes TEXT behind a kind-17 mark and a rescan frame of ROLE for the
// temporary definition NAME; false after 220 and 221.
bool start_rescan(Frames& f, std::string_view text, std::int32_t role, std::string_view name, bool expand);

}  // namespace zevo::macro
