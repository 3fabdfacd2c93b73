// The expansion driver: MCXBEG and its frames in the workspace, worked on
// newest first by one loop (no C++ recursion per nesting level), the macro
// values, argument collection and parameter defaults, the finish step that
// groups the output into commands (MCTIDY) and pushes it with the
// end-of-macro marker, and the prompt for argument lines.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/expansion_frames.h"
#include "engine/macro/macro_definitions.h"
#include "engine/macro/macro_expansion.h"
#include "engine/macro/macro_reader.h"
#include "engine/command/pending_input.h"
#include "zevo/session.h"

namespace zevo::macro {

using enum command::TokenKind;
using command::push_symbol;
namespace {

// Carries a macro call from its arguments to output waiting in the pending input. begin_expansion
// pushes a frame and repeatedly performs the newest frame's step: scan defaults, collect
// arguments, run code, then finish. Defaults and other rescanned texts are pushed as input ahead
// of a mark and read by a frame of their own, which ends in the complete step. Frames own their
// value stack and parameter slots, and values are linked lists of token items. CMNMCS holds the
// newest frame, nesting level, spare blocks and error stop; an error unwinds this expansion's
// frames and substitutes !ERROR_MACRO.
constexpr std::int32_t kItemTag = 3, kValueTag = 2, kFrameTag = 1;
constexpr std::int32_t kItemCells = 8;
constexpr std::string_view kErrorMacro = "!ERROR_MACRO";
constexpr std::int32_t kTooManyCalls = 223;
// Driver steps between two interrupt polls: a poll lets the front end run,
// a step is a few workspace moves.
constexpr std::int32_t kStepsPerPoll = 4096;
// Macro calls one command's expansion may make: a hundred loops' worth.
constexpr std::int64_t kCallsPerLoopPass = 100;

std::int32_t calls_per_command_limit() {
  // The product is formed in 64 bits and then capped to fit 32. A MITER below 1 counts as 1, so
  // the limit is at least 100; a MITER of 50 allows 5000 calls.
  const std::int64_t limit = kCallsPerLoopPass * std::max(CMNMCS.MITER, 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(limit, INT32_MAX - 1));
}

void warn(std::int32_t number) { kernel::report_error(number, 1, 2); }

// Delimiting modes of a parameter.
enum Mode : std::int32_t { kTokensMode = 1, kCharEndMode = 2, kEncloseMode = 3, kCmdEndMode = 4, kMarkMode = 5 };

}  // namespace

std::int32_t Frames::current() const { return CMNMCS.FRAME; }

// Small blocks come first from a list of spares of exactly that size, list SIZE - 1, and only then
// from the workspace. Returns 0 when neither has one.
std::int32_t Frames::take_block(std::int32_t kind, std::int32_t size) {
  if (size >= 1 && size <= blocks::kMacroSpareSizes) {
    std::int32_t& spare = CMNMCS.SPARES[size - 1];
    if (const std::int32_t b = spare; b != 0) {
      spare = at(b, kLinkCell);
      // A spare still holds its old contents, so all its cells are cleared before kind and size
      // are set; callers count on unset links and flags reading 0.
      for (std::int32_t c = 1; c <= size; ++c) set(b, c, 0);
      set(b, kKindCell, kind);
      set(b, kSizeCell, size);
      return b;
    }
  }
  return new_block(w_, kind, size);
}

// Keeps a small block on the spare list for its size instead of freeing it. The link cell is
// overwritten here, so a caller walking a chain must fetch the next block first, as free_value
// does.
void Frames::give_block(std::int32_t b) {
  if (b == 0) return;
  const std::int32_t size = at(b, kSizeCell);
  if (size >= 1 && size <= blocks::kMacroSpareSizes) {
    set(b, kLinkCell, CMNMCS.SPARES[size - 1]);
    CMNMCS.SPARES[size - 1] = b;
    return;
  }
  free_block(w_, b);
}

// Empties the lists before the blocks are freed, so no list head is left pointing to a block that
// has gone back to the workspace.
void Frames::release_spares() {
  std::vector<std::int32_t> blocks;
  for (std::int32_t& spare : CMNMCS.SPARES) {
    for (std::int32_t b = spare; b != 0; b = at(b, kLinkCell)) blocks.push_back(b);
    spare = 0;
  }
  free_blocks(w_, std::move(blocks));
}

std::int32_t Frames::new_item(std::int32_t kind, std::int32_t code, std::string_view text) {
  const auto length = static_cast<std::int32_t>(text.size());
  // The text is packed four characters to a cell after the fixed part: 5 characters need 8 + 2 =
  // 10 cells. The length cell tells how many bytes of the last cell count.
  const std::int32_t i = take_block(kItemTag, kItemCells + (length + 3) / 4);
  if (i == 0) {
    warn(218);
    return 0;
  }
  set(i, item::kKind, kind);
  set(i, item::kCode, code);
  set(i, item::kSign, 1);
  set(i, item::kLength, length);
  if (length > 0) std::memcpy(w_.address(i + item::kText - 1), text.data(), text.size());
  return i;
}

std::int32_t Frames::new_value() {
  const std::int32_t v = take_block(kValueTag, value::kCells);
  if (v == 0) warn(218);
  return v;
}

// Frees the items, then the value block itself. Zero is accepted, which lets a half-built frame be
// undone, and the link to the next value on a stack is not followed.
void Frames::free_value(std::int32_t v) {
  if (v == 0) return;
  for (std::int32_t i = at(v, value::kFirst); i != 0;) {
    const std::int32_t next = at(i, item::kNext);
    give_block(i);
    i = next;
  }
  give_block(v);
}

// Adds the item at the end and overwrites both its links, so the item must not belong to another
// value at the time.
void Frames::append(std::int32_t v, std::int32_t i) {
  const std::int32_t last = at(v, value::kLast);
  set(i, item::kPrevious, last);
  set(i, item::kNext, 0);
  if (last == 0) set(v, value::kFirst, i);
  else set(last, item::kNext, i);
  set(v, value::kLast, i);
}

// Moves the items of A in front of those of B without copying: A holding x y and B holding z leave
// x y z in B. A stays allocated but empty, so its owner must still free it.
void Frames::concatenate(std::int32_t a, std::int32_t b) {
  if (empty(a)) return;
  const std::int32_t a_last = at(a, value::kLast);
  const std::int32_t b_first = at(b, value::kFirst);
  set(a_last, item::kNext, b_first);
  if (b_first == 0) set(b, value::kLast, a_last);
  else set(b_first, item::kPrevious, a_last);
  set(b, value::kFirst, at(a, value::kFirst));
  set(a, value::kFirst, 0);
  set(a, value::kLast, 0);
}

// Makes an independent copy. A V of 0 gives a new empty value, while a result of 0 means the
// workspace had no room and the partial copy has been freed.
std::int32_t Frames::copy(std::int32_t v) {
  const std::int32_t c = new_value();
  if (c == 0) return 0;
  for (std::int32_t i = v == 0 ? 0 : at(v, value::kFirst); i != 0; i = at(i, item::kNext)) {
    const std::int32_t n = new_item(at(i, item::kKind), at(i, item::kCode), item_text(i));
    if (n == 0) {
      free_value(c);
      return 0;
    }
    set(n, item::kSign, at(i, item::kSign));
    append(c, n);
  }
  return c;
}

void Frames::drop_last(std::int32_t v) {
  const std::int32_t last = at(v, value::kLast);
  if (last == 0) return;
  const std::int32_t previous = at(last, item::kPrevious);
  if (previous == 0) set(v, value::kFirst, 0);
  else set(previous, item::kNext, 0);
  set(v, value::kLast, previous);
  give_block(last);
}

std::string Frames::item_text(std::int32_t i) const {
  const std::int32_t length = at(i, item::kLength);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), ' ');
  if (length > 0) std::memcpy(text.data(), w_.address(i + item::kText - 1), text.size());
  return text;
}

// Rebuilds source text from the items. The code cell of a string holds its quote character, which
// is doubled inside, so the text it's in single quotes becomes 'it''s'. An open string gets no
// closing quote. Nothing is put between items, since blanks are items themselves.
std::string Frames::joined(std::int32_t v) const {
  std::string out;
  for (std::int32_t i = v == 0 ? 0 : at(v, value::kFirst); i != 0; i = at(i, item::kNext)) {
    const std::int32_t kind = at(i, item::kKind);
    const std::string text = item_text(i);
    if (kind == kStringToken || kind == kOpenStringToken) {
      const char q = static_cast<char>(at(i, item::kCode));
      out += q;
      for (const char ch : text) {
        out += ch;
        if (ch == q) out += ch;
      }
      if (kind == kStringToken) out += q;
    } else {
      if (kind == kNumberToken && at(i, item::kSign) != 1) out += '-';
      out += text;
    }
  }
  return out;
}

std::int32_t Frames::value_of(std::int32_t kind, std::int32_t code, std::string_view text) {
  const std::int32_t v = new_value();
  if (v == 0) return 0;
  const std::int32_t i = new_item(kind, code, text);
  if (i == 0) {
    free_value(v);
    return 0;
  }
  append(v, i);
  return v;
}

// The stack runs through the value's own link cell, so a value can be on one stack at a time.
void Frames::push_value(std::int32_t v) {
  set(v, kLinkCell, top());
  set_fc(frame::kValues, v);
}

// Detaches the newest value and clears its link; the caller now owns it and must free it or store
// it. An empty stack gives 0.
std::int32_t Frames::pop_value() {
  const std::int32_t v = top();
  if (v == 0) return 0;
  set_fc(frame::kValues, at(v, kLinkCell));
  set(v, kLinkCell, 0);
  return v;
}

// Tells whether the stack has at least K values, counting no further than K.
bool Frames::holds(std::int32_t k) const {
  std::int32_t n = 0;
  for (std::int32_t v = top(); v != 0 && n < k; v = at(v, kLinkCell)) ++n;
  return n >= k;
}

// Slots run positionals, keywords, locals. With 2 positionals, 3 keywords and 1 local, keyword 2
// is slot 4 and local 1 is slot 6. A number outside the definition's range gives 0.
std::int32_t Frames::slot_of(std::int32_t cls, std::int32_t number) const {
  const std::int32_t npos = def_cell(definition::kPositionals), nkey = def_cell(definition::kKeywords);
  const std::int32_t s = cls == parameter::kPositional ? number
                         : cls == parameter::kKeyword  ? npos + number
                                                       : npos + nkey + number;
  const std::int32_t n = npos + nkey + def_cell(definition::kLocals);
  return s >= 1 && s <= n ? s : 0;
}

// Builds a definition with a single positional parameter that reads up to a mark, so a rescanned
// text can go through the same argument collection as a call. The caller has to release it after
// its frame is popped.
std::int32_t Frames::temporary_definition(std::string_view name, bool expand) {
  const std::int32_t d = new_block(w_, kDefinitionBlock, kRecordCells);
  const std::int32_t p = d == 0 ? 0 : new_block(w_, kParameterBlock, kRecordCells);
  if (p == 0) {
    if (d != 0) free_block(w_, d);
    return 0;
  }
  set_record_name(w_, d, definition::kName, padded_name(name));
  set(d, definition::kParameters, p);
  set(d, definition::kPositionals, 1);
  set(p, parameter::kClass, parameter::kPositional);
  set(p, parameter::kNumber, 1);
  set(p, parameter::kExpand, expand ? 1 : 0);
  set(p, parameter::kDelimiting, kMarkMode);
  set_record_name(w_, p, parameter::kName, "!1");
  return d;
}

bool Frames::push_frame(std::int32_t d) {
  const std::int32_t n = at(d, definition::kPositionals) + at(d, definition::kKeywords) + at(d, definition::kLocals);
  // One block holds the fixed cells and a slot for every parameter and local. The frame starts at
  // the default scan with an empty value in each slot.
  const std::int32_t f = new_block(w_, kFrameTag, n + frame::kSlots);
  if (f == 0) {
    warn(230);
    return false;
  }
  set(f, frame::kPrevious, CMNMCS.FRAME);
  set(f, frame::kDefinition, d);
  set(f, frame::kStep, kScanStep);
  CMNMCS.FRAME = f;
  bool ok = true;
  const std::int32_t stack = new_value();
  ok = stack != 0;
  set(f, frame::kValues, stack);
  for (std::int32_t s = 1; ok && s <= n; ++s) {
    const std::int32_t v = new_value();
    ok = v != 0;
    set(f, frame::kSlots + s, v);
  }
  // Undoes a partial frame: slots not yet filled read 0, which free_value ignores. NEST has not
  // been raised at this point, so it is not lowered either.
  if (!ok) {
    free_value(at(f, frame::kValues));
    for (std::int32_t s = 1; s <= n; ++s) free_value(at(f, frame::kSlots + s));
    CMNMCS.FRAME = at(f, frame::kPrevious);
    free_block(w_, f);
    warn(230);
    return false;
  }
  ++CMNMCS.NEST;
  return true;
}

// Frees everything the frame owns. The number of slots is computed from the definition, so a
// temporary definition must still exist here and is released afterwards.
void Frames::pop_frame() {
  const std::int32_t f = CMNMCS.FRAME;
  if (f == 0) return;
  for (std::int32_t v = at(f, frame::kValues); v != 0;) {
    const std::int32_t next = at(v, kLinkCell);
    free_value(v);
    v = next;
  }
  const std::int32_t d = at(f, frame::kDefinition);
  const std::int32_t n = at(d, definition::kPositionals) + at(d, definition::kKeywords) + at(d, definition::kLocals);
  for (std::int32_t s = 1; s <= n; ++s) free_value(at(f, frame::kSlots + s));
  CMNMCS.FRAME = at(f, frame::kPrevious);
  free_block(w_, f);
  if (CMNMCS.NEST > 0) --CMNMCS.NEST;
  // With the last frame gone the spare blocks go back to the workspace; while frames remain they
  // are kept for reuse.
  if (CMNMCS.FRAME == 0) release_spares();
}

namespace {

// The K-th parameter (positional and keyword ones, in chain order) of the
// current frame's definition; 0 none.
std::int32_t nth_parameter(const Frames& f, std::int32_t k) {
  // K counts positional and keyword parameters together and skips locals, so it is a place in the
  // chain, not the number stored in the parameter.
  std::int32_t n = 0;
  for (std::int32_t e = f.def_cell(definition::kParameters); e != 0; e = f.at(e, kLinkCell)) {
    const std::int32_t cls = f.at(e, parameter::kClass);
    if (cls != parameter::kPositional && cls != parameter::kKeyword) continue;
    if (++n == k) return e;
  }
  return 0;
}

std::int32_t parameter_count(const Frames& f) {
  return f.def_cell(definition::kPositionals) + f.def_cell(definition::kKeywords);
}

std::int32_t parameter_slot(const Frames& f, std::int32_t e) {
  return f.slot_of(f.at(e, parameter::kClass), f.at(e, parameter::kNumber));
}

std::string pool_text(const Frames& f, std::int32_t d, std::int32_t offset) {
  const std::int32_t pool = f.at(d, definition::kPool);
  if (pool == 0 || offset < 1) return {};
  // Offsets count from 1 after the four header cells: for offset 1 the length is in cell 5 and the
  // characters start in cell 6. The pool is read as a single block.
  const std::int32_t length = f.at(pool, 4 + offset);
  return cell_text(Workspace(f.raw()), pool, 5 + offset, length);
}

bool is_call_word() {
  return CMNMSY.KIND == kNameToken || (CMNMSY.KIND == kBangToken && CMNMSY.CODE == 0);
}

// Pushed tokens come back newest first, so anything to be read before this token has to be pushed
// after it.
void push_token_back() { push_symbol(CMNMSY.KIND, CMNMSY.CODE, macro_token_text()); }

void push_end_of_command() { push_symbol(kEndOfCommandToken, 0, " "); }

// The value ends: where collection goes next.
void value_ended(Frames& f, bool command_end) {
  // Chooses the next sub-state: 3 for another positional argument, 4 for keywords, 5 for the end
  // of the list. After a command end it may still choose 3 or 4; that sub-state then meets the end
  // of command pushed back by value_tokens and moves to 5.
  const std::int32_t e = f.fc(frame::kParameter);
  const bool positional = e != 0 && f.at(e, parameter::kClass) == parameter::kPositional;
  std::int32_t next = 5;
  if (command_end && e != 0 && f.at(e, parameter::kDelimiting) == kCmdEndMode) next = 5;
  else if (positional && f.fc(frame::kPositionalsRead) < f.def_cell(definition::kPositionals)) next = 3;
  else if (f.def_cell(definition::kKeywords) > 0) next = 4;
  f.set_fc(frame::kSubState, next);
}

// MCSKIP: past blanks and line ends. Returns 1 at an end of command, 2 at a
// kind-17 mark (neither consumed unless the caller wants), 0 at any other
// token, which is pushed back behind a blank when blanks preceded it.
std::int32_t skip_to_token(bool& end, std::int32_t* w) {
  bool blanks = false;
  for (;;) {
    // On results 1 and 2 the token has been taken from the input, so a caller that wants it seen
    // by others must push it again. Any run of blanks and line ends shrinks to one blank.
    next_macro_token(false, end, w);
    if (end) return 0;
    if (CMNMSY.KIND == kBlankToken || CMNMSY.KIND == kEndOfLineToken || CMNMSY.KIND == kNoToken) {
      blanks = true;
      continue;
    }
    if (CMNMSY.KIND == kEndOfCommandToken) return 1;
    if (CMNMSY.KIND == kMarkToken) return 2;
    push_token_back();
    if (blanks) push_symbol(kBlankToken, 0, " ");
    return 0;
  }
}

// A mark that ends what a macro call inside a rescanned text reads is the
// rescan frame's, so it is left for that frame; a rescan frame consumes
// its own.
void leave_mark(const Frames& f) {
  if (f.fc(frame::kRole) == kCall) push_symbol(kMarkToken, 0, " ");
}

// An end of command or a mark (skip_to_token's 1 or 2) ends the argument
// list: the end of command is handed on, the mark left as leave_mark says,
// and the call goes on to sub-state 5. Returns false at any other token.
bool ends_argument_list(Frames& f, std::int32_t at) {
  if (at == 1) {
    push_end_of_command();
  } else if (at == 2) {
    leave_mark(f);
  } else {
    return false;
  }
  f.set_fc(frame::kSubState, 5);
  return true;
}

// Sub-state 3: the next positional argument.
void positional_argument(Frames& f, bool& end) {
  if (f.fc(frame::kPositionalsRead) >= f.def_cell(definition::kPositionals)) {
    f.set_fc(frame::kSubState, f.def_cell(definition::kKeywords) > 0 ? 4 : 5);
    return;
  }
  const std::int32_t at = skip_to_token(end, f.raw());
  if (end) return;
  if (ends_argument_list(f, at)) return;
  const std::int32_t number = f.fc(frame::kPositionalsRead) + 1;
  // The count goes up before the value is read, so value_ended compares it directly with the
  // number of positionals to see whether one is left.
  f.set_fc(frame::kPositionalsRead, number);
  for (std::int32_t k = 1; k <= parameter_count(f); ++k) {
    const std::int32_t e = nth_parameter(f, k);
    if (f.at(e, parameter::kClass) == parameter::kPositional && f.at(e, parameter::kNumber) == number) {
      f.set_fc(frame::kParameter, e);
      // The place in the chain is kept in the counter cell while the value is read; the prompt
      // shows it as the parameter number.
      f.set_fc(frame::kCounter, k);
      break;
    }
  }
  f.set_fc(frame::kSubState, 1);
}

// Sub-state 4: a keyword, then its argument.
void keyword_argument(Frames& f, bool& end) {
  const std::int32_t at = skip_to_token(end, f.raw());
  if (end) return;
  if (ends_argument_list(f, at)) return;
  // skip_to_token pushed the token back; take it again.
  bool blanks = false;
  // A blank in front of the token is remembered, because it must be put back if the token turns
  // out not to be a keyword.
  do {
    next_macro_token(false, end, f.raw());
    if (end) return;
    blanks = blanks || CMNMSY.KIND == kBlankToken;
  } while (CMNMSY.KIND == kBlankToken);
  if (is_call_word()) {
    std::string word;
    for (std::int32_t i = 0; i < std::min(CMNMSY.LENGTH, kNameLength); ++i)
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(MCSYMB.TEXT[i])));
    // The word matches with or without its leading "!" and in either case: size and !SIZE both
    // become SIZE padded to 7 characters, and the stored name loses its first character before
    // comparing.
    if (!word.empty() && word[0] == '!') word.erase(0, 1);
    word.resize(7, ' ');
    for (std::int32_t k = 1; k <= parameter_count(f); ++k) {
      const std::int32_t e = nth_parameter(f, k);
      if (f.at(e, parameter::kClass) != parameter::kKeyword) continue;
      std::string name = record_name(Workspace(f.raw()), e, parameter::kName).substr(1);
      name.resize(7, ' ');
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (name != word) continue;
      f.set_fc(frame::kParameter, e);
      f.set_fc(frame::kCounter, k);
      // Sub-state 1 empties the slot, so when a keyword is given twice the later argument replaces
      // the earlier one.
      f.set_fc(frame::kSubState, 1);
      do {
        next_macro_token(false, end, f.raw());
        if (end) return;
      } while (CMNMSY.KIND == kBlankToken || CMNMSY.KIND == kEndOfLineToken);
      // The delimiter after the keyword is optional: it is dropped when present, and any other
      // token goes back to be the first of the value.
      if (!(CMNMSY.KIND == kDelimiterToken && CMNMSY.CODE == 3)) push_token_back();
      return;
    }
  }
  // A token that names no keyword of this macro ends the argument list without an error and goes
  // back to be read as ordinary text after the call.
  push_token_back();
  if (blanks) push_symbol(kBlankToken, 0, " ");
  f.set_fc(frame::kSubState, 5);
}

// Sub-state 2: the current value's tokens.
void value_tokens(Frames& f, bool& err, bool& end) {
  const std::int32_t e = f.fc(frame::kParameter);
  const std::int32_t mode = f.at(e, parameter::kDelimiting);
  const std::int32_t s = parameter_slot(f, e);
  const bool rescan = f.fc(frame::kRole) != kCall;
  // Reads until the value ends or a nested call interrupts it. All progress is kept in frame
  // cells, so collection can stop at any token and continue in sub-state 2 later.
  for (;;) {
    next_macro_token(false, end, f.raw());
    if (end) return;
    const std::int32_t kind = CMNMSY.KIND;
    if (kind == kNoToken) continue;
    // Blanks and line ends are not stored at once but noted in three flags, which later become a
    // single blank item in front of the next token.
    if (kind == kBlankToken) {
      if (f.fc(frame::kLineEnd) != 0) f.set_fc(frame::kBlankAfter, 1);
      else f.set_fc(frame::kBlankBefore, 1);
      continue;
    }
    if (kind == kEndOfLineToken) {
      f.set_fc(frame::kLineEnd, 1);
      f.set_fc(frame::kBlankAfter, 0);
      continue;
    }
    if (kind == kMarkToken) {
      // A call inside a rescanned text puts the mark back, since the rescan frame below it needs
      // the mark to find its own end.
      if (!rescan) push_symbol(kMarkToken, 0, " ");
      f.set_fc(frame::kSubState, 5);
      return;
    }
    // A rescanned text holds no command end of its own: the column-1 rule
    // of its lines makes none.
    if (kind == kEndOfCommandToken && rescan && mode != kCmdEndMode) continue;
    if (kind == kEndOfCommandToken) {
      // The end of command belongs to the command around the call, so it is handed back as well as
      // ending the value.
      push_end_of_command();
      if (mode == kCmdEndMode) f.set_fc(frame::kSubState, 5);
      else value_ended(f, true);
      return;
    }
    const bool single = CMNMSY.LENGTH == 1;
    const auto ch = single ? static_cast<unsigned char>(MCSYMB.TEXT[0]) : 0;
    // Strings are kept out of this branch, so a delimiter inside quotes does not change the depth.
    // With parentheses as delimiters, (a(b)c) goes to depth 1, 2, 1 and 0 and stores a(b)c: the
    // outer pair is dropped and the inner pair kept.
    if (mode == kEncloseMode && kind != kStringToken && kind != kOpenStringToken) {
      const std::int32_t open = f.at(e, parameter::kOpening), close = f.at(e, parameter::kClosing);
      const std::int32_t depth = f.fc(frame::kDepth);
      if (single && ch == open) {
        f.set_fc(frame::kDepth, depth + 1);
        if (depth == 0) {
          f.set_fc(frame::kBlankBefore, 0);
          f.set_fc(frame::kLineEnd, 0);
          f.set_fc(frame::kBlankAfter, 0);
          continue;
        }
        // When opening and closing characters are the same, the second one lands in this branch
        // and must end the value here instead of nesting deeper.
        if (ch == close) {
          value_ended(f, false);
          return;
        }
      } else if (single && ch == close) {
        if (depth == 0) {
          warn(222);
          err = true;
          return;
        }
        f.set_fc(frame::kDepth, depth - 1);
        if (depth == 1) {
          value_ended(f, false);
          return;
        }
      } else if (depth == 0) {
        // The argument does not begin with the opening character: the value stays empty and the
        // token goes back behind a blank for whatever is read next.
        push_token_back();
        push_symbol(kBlankToken, 0, " ");
        value_ended(f, false);
        return;
      }
    } else if (mode == kCharEndMode && single && kind != kStringToken && ch == f.at(e, parameter::kClosing)) {
      value_ended(f, false);
      return;
    }
    if (is_call_word() && f.at(e, parameter::kExpand) != 0 && CMNMCS.XPNDSW && CMNSTK.MEXPND) {
      if (const std::int32_t d = lookup_macro(f.raw(), macro_token_text()); d != 0) {
        // The call's output arrives here as input tokens.
        if (CMNMCS.ERRSTP) {
          err = true;
          return;
        }
        if (CMNMCS.NEST > CMNMCS.MNEST) {
          CMNMCS.ERRSTP.set(true);
          warn(231);
          err = true;
          return;
        }
        // The sub-state is left unchanged. The driver now works on the new frame, and once that
        // has finished, this frame goes on in sub-state 2 and reads the call's output as part of
        // its value.
        if (!f.push_frame(d)) err = true;
        return;
      }
    }
    const std::int32_t v = f.slot(s);
    const bool separated = f.fc(frame::kBlankBefore) || f.fc(frame::kLineEnd) || f.fc(frame::kBlankAfter);
    // Blanks before the first token are dropped, so a value does not begin with one made from
    // skipped spacing.
    if (separated && f.fc(frame::kTokens) > 0) {
      const std::int32_t blank = f.new_item(kBlankToken, 0, " ");
      if (blank == 0) {
        err = true;
        return;
      }
      f.append(v, blank);
    }
    const std::int32_t i = f.new_item(kind, CMNMSY.CODE, macro_token_text());
    if (i == 0) {
      err = true;
      return;
    }
    f.append(v, i);
    f.set_fc(frame::kBlankBefore, 0);
    f.set_fc(frame::kLineEnd, 0);
    f.set_fc(frame::kBlankAfter, 0);
    // Counts the stored tokens but not the blank items between them, so a parameter of two tokens
    // given as a b ends after b with three items.
    f.set_fc(frame::kTokens, f.fc(frame::kTokens) + 1);
    if (mode == kTokensMode && f.fc(frame::kTokens) >= f.at(e, parameter::kTokens)) {
      value_ended(f, false);
      return;
    }
  }
}

// Refused: the reader gets "!ERROR_MACRO" and an end of line in place of
// the call.
void refuse_call() {
  // The end of line is pushed first so that it is read second.
  push_symbol(kEndOfLineToken, 0, " ");
  push_symbol(kNameToken, 0, kErrorMacro);
}

// MCTIDY: every command of the output becomes one value, its pieces joined
// by single blanks; in interactive mode each ends with the terminator.
void tidy_output(Frames& f, bool& err, bool& command_start, bool& terminator_added) {
  command_start = terminator_added = false;
  // The top of the stack is the newest value and thus the end of the output, so the work runs from
  // the last command back to the first. The list is linked one way only, so removing a value needs
  // the next newer one.
  auto older = [&](std::int32_t v) { return f.at(v, kLinkCell); };
  auto unlink = [&](std::int32_t newer, std::int32_t v) {  // NEWER 0: V is the top
    if (newer == 0) f.set_fc(frame::kValues, older(v));
    else f.set(newer, kLinkCell, older(v));
    f.free_value(v);
  };
  while (f.top() != 0 && f.empty(f.top()) && older(f.top()) != 0) unlink(0, f.top());
  std::int32_t newer_g = 0;  // the value newer than G, 0 when G is the top
  std::int32_t g = f.top();
  while (g != 0) {
    if (f.empty(g)) {
      if (older(g) == 0) return;
      const std::int32_t next = older(g);
      unlink(newer_g, g);
      g = next;
      continue;
    }
    const std::int32_t last = f.at(g, value::kLast);
    // A value whose last item is an end of command starts a command. Met here it has nothing newer
    // to take in, so it stays a command by itself.
    if (f.at(last, item::kKind) == kEndOfCommandToken) {
      command_start = true;
      newer_g = g;
      g = older(g);
      continue;
    }
    if (CMNGLB.INTACT) {
      const std::string text = f.item_text(last);
      if (text.empty() || static_cast<unsigned char>(text.back()) != CMNSTK.TERMCH) {
        const std::int32_t t = f.new_item(kNameToken, 0, std::string(1, static_cast<char>(CMNSTK.TERMCH)));
        if (t == 0) {
          err = true;
          return;
        }
        f.append(g, t);
        terminator_added = true;
      }
    }
    // Older values are moved in front of G until the one that starts its command is reached. With
    // A, B, C ending in an end of command, and D pushed in that order, D takes in C, then B takes
    // in A with a blank between, leaving two values.
    for (;;) {
      const std::int32_t n = older(g);
      if (n == 0) return;
      if (f.empty(n)) {
        if (older(n) == 0) return;
        unlink(g, n);
        continue;
      }
      if (f.at(f.at(n, value::kLast), item::kKind) == kEndOfCommandToken) {
        command_start = true;
        // The end-of-command item only marked the border between commands and must not appear in
        // the joined text.
        f.drop_last(n);
        f.concatenate(n, g);
        const std::int32_t next = older(n);
        unlink(g, n);
        newer_g = g;
        g = next;
        break;
      }
      const std::int32_t blank = f.new_item(kBlankToken, 0, " ");
      if (blank == 0) {
        warn(217);
        err = true;
        return;
      }
      f.append(n, blank);
      f.concatenate(n, g);
      unlink(g, n);
    }
  }
}

// MCFINI: the output and the marker go on the pending-input stack.
void finish(Frames& f, bool& err) {
  if (f.fc(frame::kRole) == kCall && f.top() != 0) {
    bool command_start = false, terminator_added = false;
    tidy_output(f, err, command_start, terminator_added);
    if (err) return;
    if (terminator_added) f.drop_last(f.top());
    // The marker is pushed first so that it is read after all the output.
    push_symbol(kBangToken, 0, kEndOfMacro);
    // pop_frame lowers NEST again below, so the level stays raised by one while the marker waits
    // in the input.
    ++CMNMCS.NEST;
    // Goes from the newest value to the oldest, so the oldest is pushed last and read first.
    for (std::int32_t v = f.top(); v != 0; v = f.at(v, kLinkCell))
      if (!f.empty(v)) push_expansion_text(f.joined(v));
    // These go on top of the output: the reader meets an end of line, then an end of command, and
    // so closes whatever stood before the call ahead of the first output command.
    if (command_start) {
      push_end_of_command();
      push_symbol(kEndOfLineToken, 0, " ");
    }
  }
  const std::int32_t role = f.fc(frame::kRole);
  // The definition is noted before the pop, which still needs it to count slots, and only the
  // temporary one of a rescan is released afterwards.
  std::int32_t d = f.definition();
  f.pop_frame();
  if (role != kCall) release_expansion_definition(f.raw(), d);
}

// The arguments are read: a call runs its macro code from its start (the
// counter cell held the parameter counter until now), a rescan frame
// completes.
void end_of_arguments(Frames& f) {
  f.set_fc(frame::kCounter, 0);
  f.set_fc(frame::kStep, f.fc(frame::kRole) == kCall ? kRunStep : kCompleteStep);
}

}  // namespace

void scan_defaults(Frames& f, bool& err) {
  // Works through the parameters one visit at a time. The counter is stored before a rescan frame
  // is pushed, so when control returns to this frame the next visit goes on with the following
  // parameter.
  switch (f.fc(frame::kSubState)) {
    case 0:
      if (parameter_count(f) == 0) return end_of_arguments(f);
      f.set_fc(frame::kCounter, 0);
      f.set_fc(frame::kSubState, 1);
      return;
    case 1: {
      const std::int32_t k = f.fc(frame::kCounter) + 1;
      f.set_fc(frame::kCounter, k);
      if (k > parameter_count(f)) {
        f.set_fc(frame::kSubState, 2);
        return;
      }
      const std::int32_t e = nth_parameter(f, k);
      const std::string text = pool_text(f, f.definition(), f.at(e, parameter::kDefault));
      // A missing or blank default needs no rescan; the slot keeps the empty value push_frame gave
      // it.
      if (text.find_first_not_of(' ') == std::string::npos) return;
      if (!start_rescan(f, text, kDefaultRole, "SCANIT", f.at(e, parameter::kExpand) != 0)) err = true;
      return;
    }
    default:
      f.set_fc(frame::kCounter, 0);
      f.set_fc(frame::kDepth, 0);
      f.set_fc(frame::kBlankBefore, 0);
      f.set_fc(frame::kLineEnd, 0);
      f.set_fc(frame::kBlankAfter, 0);
      f.set_fc(frame::kStep, kCollectStep);
      f.set_fc(frame::kSubState, f.def_cell(definition::kPositionals) > 0 ? 3 : 4);
  }
}

void collect_arguments(Frames& f, bool& err, bool& end) {
  const std::int32_t sub = f.fc(frame::kSubState);
  if (sub >= 2 && sub <= 4) {
    if (sub == 2) value_tokens(f, err, end);
    else if (sub == 3) positional_argument(f, end);
    else keyword_argument(f, end);
    // The end of the input ends the call's command like an end of command:
    // the expansion still runs, and the reader then meets the end again.
    if (end && f.fc(frame::kRole) == kCall) {
      end = false;
      note_end_met();
      f.set_fc(frame::kSubState, 5);
    }
    return;
  }
  switch (sub) {
    case 5: return end_of_arguments(f);
    default: {
      // Sub-state 1: the value starts empty.
      const std::int32_t s = parameter_slot(f, f.fc(frame::kParameter));
      // Drops what the slot held, such as a default, so a given argument replaces it instead of
      // being added to it.
      f.free_value(f.slot(s));
      const std::int32_t v = f.new_value();
      // The slot is set even when no value could be made; the 0 replaces the index of the freed
      // value, so popping the frame does not free it twice.
      f.set_slot(s, v);
      if (v == 0) {
        err = true;
        return;
      }
      f.set_fc(frame::kDepth, 0);
      f.set_fc(frame::kTokens, 0);
      f.set_fc(frame::kBlankBefore, 0);
      f.set_fc(frame::kLineEnd, 0);
      f.set_fc(frame::kBlankAfter, 0);
      f.set_fc(frame::kSubState, 2);
    }
  }
}

bool start_rescan(Frames& f, std::string_view text, std::int32_t role, std::string_view name, bool expand) {
  // The mark goes under the text, so it is read right after the last token and ends the value.
  push_symbol(kMarkToken, 0, " ");
  push_expansion_text(text);
  const std::int32_t d = f.temporary_definition(name, expand);
  if (d == 0 || !f.push_frame(d)) {
    std::int32_t t = d;
    release_expansion_definition(f.raw(), t);
    warn(220);
    warn(221);
    return false;
  }
  // The new frame is now the current one, so these settings apply to it and not to the caller's
  // frame. It skips the default scan and starts collecting at once.
  f.set_fc(frame::kRole, role);
  // The text goes to the frame's one parameter up to the mark.
  f.set_fc(frame::kParameter, f.def_cell(definition::kParameters));
  f.set_fc(frame::kStep, kCollectStep);
  f.set_fc(frame::kSubState, 1);
  // Its only positional counts as already read, so value_ended does not look for another one.
  f.set_fc(frame::kPositionalsRead, 1);
  return true;
}

// Drops a frame without using its output, as when an expansion is given up; the temporary
// definition of a rescan goes with it.
void pop_frame(std::int32_t* w) {
  Frames f(w);
  const std::int32_t role = f.fc(frame::kRole);
  std::int32_t d = f.definition();
  f.pop_frame();
  if (role != kCall) release_expansion_definition(w, d);
}

// Expands one call completely before returning. Whether it succeeds or is refused, the result is
// found in the pending input, not returned.
void begin_expansion(bool& endflag, std::int32_t definition, std::int32_t* w) {
  endflag = false;
  if (CMNMCS.ERRSTP) return refuse_call();
  // Passing the nesting limit sets ERRSTP, and every later call is then refused at the test above
  // until reset_expansion_state clears it.
  if (CMNMCS.NEST > CMNMCS.MNEST) {
    CMNMCS.ERRSTP.set(true);
    warn(231);
    return refuse_call();
  }
  // Calls whose expansions call again (a body that calls its successor
  // twice, thirty deep) keep within MNEST and MITERATE yet never end: one
  // command's calls are bounded too, and the command is not carried out.
  if (CMNMCS.XCALLS >= calls_per_command_limit()) {
    CMNMCS.ERRSTP.set(true);
    kernel::report_error(kTooManyCalls, 1, 3);
    return refuse_call();
  }
  ++CMNMCS.XCALLS;
  Frames f(w);
  // Remembers the frame that was current on entry. The loop and the unwinding both stop there, so
  // frames of an outer expansion are not touched.
  const std::int32_t below = CMNMCS.FRAME;
  if (!f.push_frame(definition)) return refuse_call();
  // MCDRIV: the newest frame is worked on until none is left.
  while (CMNMCS.FRAME != below) {
    // Polled between steps, where the frames are whole: an interrupt
    // abandons the command as it abandons a pass, a stop ends the session.
    if (++CMNMCS.XSTEPS >= kStepsPerPoll) {
      CMNMCS.XSTEPS = 0;
      ATNJMP(w);
    }
    bool err = false;
    switch (f.fc(frame::kStep)) {
      case kScanStep: scan_defaults(f, err); break;
      case kCollectStep: collect_arguments(f, err, endflag); break;
      case kCompleteStep: complete_rescan(f, err); break;
      case kRunStep: run_instruction(f, endflag, err); break;
      case kFinishStep: finish(f, err); break;
      default: err = true;
    }
    // An end of input still flagged here was met outside a call's own argument collection, which
    // clears the flag, and is handled like an error: all frames of this expansion go, not just the
    // newest.
    if (err || endflag) {
      while (CMNMCS.FRAME != below) pop_frame(w);
      return refuse_call();
    }
  }
}

std::string argument_prompt(std::int32_t* w) {
  Frames f(w);
  // Argument prompts are made only while a frame is collecting; otherwise the general macro prompt
  // is returned.
  if (CMNMCS.FRAME == 0 || f.fc(frame::kStep) != kCollectStep) return "MACRO>";
  // Numbers are taken modulo 1000 and right-justified in three columns, so 7 is shown behind two
  // blanks.
  auto number = [](std::int32_t n) {
    std::string s = std::to_string(n % 1000);
    return std::string(3 - std::min<std::size_t>(s.size(), 3), ' ') + s;
  };
  std::string name = record_name(Workspace(w), f.definition(), definition::kName);
  const std::string padded = name;
  name.erase(name.find_last_not_of(' ') + 1);
  auto delimiting = [&](std::int32_t e, std::int32_t shown) {
    switch (f.at(e, parameter::kDelimiting)) {
      case kTokensMode: return " requires" + number(shown) + (shown == 1 ? " token" : " tokens");
      case kCharEndMode: return "ends with " + std::string(1, static_cast<char>(f.at(e, parameter::kClosing)));
      case kEncloseMode:
        return "enclosed " + std::string(1, static_cast<char>(f.at(e, parameter::kOpening))) + "..." +
               std::string(1, static_cast<char>(f.at(e, parameter::kClosing)));
      default: return std::string("COMMAND END");
    }
  };
  switch (f.fc(frame::kSubState)) {
    case 3: {
      const std::int32_t number_read = f.fc(frame::kPositionalsRead);
      std::int32_t e = 0;
      for (std::int32_t k = 1; k <= parameter_count(f) && e == 0; ++k) {
        const std::int32_t p = nth_parameter(f, k);
        // Between arguments the parameter shown is the one about to be read, hence one more than
        // the count read so far.
        if (f.at(p, parameter::kClass) == parameter::kPositional && f.at(p, parameter::kNumber) == number_read + 1) e = p;
      }
      if (e == 0) return "ZEVO>";
      const std::int32_t n = f.at(e, parameter::kTokens);
      return name + " parameter" + number(number_read % 1000 + 1) + " " + delimiting(e, n) + ">";
    }
    case 2: {
      const std::int32_t e = f.fc(frame::kParameter);
      std::string text = padded + " ";
      if (f.at(e, parameter::kClass) == parameter::kKeyword) {
        std::string key = record_name(Workspace(w), e, parameter::kName).substr(1);
        key.erase(key.find_last_not_of(' ') + 1);
        text += key;
      } else {
        text += " parameter" + number(f.fc(frame::kCounter));
      }
      // Inside a value the prompt counts down: a parameter of 3 tokens with 1 stored asks for 2
      // more.
      const std::int32_t missing = f.at(e, parameter::kTokens) - f.fc(frame::kTokens);
      return text + " " + delimiting(e, missing % 1000) + ">";
    }
    case 4: {
      std::string text = padded + " keywords ";
      bool first = true;
      for (std::int32_t k = 1; k <= parameter_count(f); ++k) {
        const std::int32_t e = nth_parameter(f, k);
        if (f.at(e, parameter::kClass) != parameter::kKeyword) continue;
        // No further keyword is added once the text has reached 60 characters; the one added last
        // may go beyond that.
        if (text.size() + 1 > 60) break;
        std::string key = record_name(Workspace(w), e, parameter::kName).substr(1);
        key.erase(key.find_last_not_of(' ') + 1);
        text += (first ? "" : ",") + key + "=";
        first = false;
      }
      return text + ">";
    }
    default: return "ZEVO>";
  }
}

// Resets the counters and switches but leaves frames and spare blocks alone. Clearing XCALLS here
// is what starts a new allowance of calls.
void reset_expansion_state() {
  CMNMCS.NEST = 0;
  CMNMCS.XCALLS = 0;
  CMNMCS.ERRSTP.set(false);
  CMNMCS.XPNDSW.set(true);
  CMNMCS.CMDSTA.set(false);
}

}  // namespace zevo::macro
