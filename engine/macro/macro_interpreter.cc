// The macro code interpreter: one instruction of the current frame per
// turn of the driver, on the frame's value stack; and the completion of
// rescan frames, through which !EVAL, !HEAD, !TAIL, !UNQUOTE and the list
// of !DO !IN scan a value's text again. Opcodes: macro_code.h.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/blocks/command_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/expansion_frames.h"
#include "engine/macro/macro_code.h"
#include "engine/command/pending_input.h"
#include "zevo/text.h"

namespace zevo::macro {

using enum command::TokenKind;
namespace {

void warn(std::int32_t number) { kernel::report_error(number, 1, 2); }

// MCNUMV: the value's text read as a number (commas allowed), truncated
// toward zero.
std::optional<std::int32_t> number_of(const std::string& joined) {
  // Commas and blanks are dropped wherever they stand, so "1,234" and "1 234" both read as 1234.
  // Text with nothing left after that is no number, not zero.
  std::string digits;
  for (const char c : joined)
    if (c != ',' && c != ' ') digits += c;
  if (digits.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(digits.c_str(), &end);
  // The whole text has to be used up, so "12A" is refused while "1E3" gives 1000. The range test
  // comes before the cast because converting a double that does not fit is undefined; it also
  // refuses -2147483648, so a result can be negated without overflow. "-2.7" gives -2.
  if (end != digits.c_str() + digits.size() || !std::isfinite(v) || std::fabs(v) >= 2147483648.0)
    return std::nullopt;
  return static_cast<std::int32_t>(std::trunc(v));
}

// Truth is tested after truncation: "1.9" is true and "0.5" is false, while "2", "TRUE" or empty
// text is neither and gives nullopt, which the callers report as 227.
std::optional<bool> truth_of(const std::string& joined) {
  const auto v = number_of(joined);
  if (!v || (*v != 0 && *v != 1)) return std::nullopt;
  return *v == 1;
}

// The first item of V that is not a blank, line end or end of command.
std::int32_t first_significant(const Frames& f, std::int32_t v) {
  for (std::int32_t i = v == 0 ? 0 : f.at(v, value::kFirst); i != 0; i = f.at(i, item::kNext)) {
    const std::int32_t kind = f.at(i, item::kKind);
    if (kind != kBlankToken && kind != kEndOfLineToken && kind != kEndOfCommandToken) return i;
  }
  return 0;
}

// Helper for one instruction or one rescan completion, working on whichever frame is current. Its
// failures come in two strengths: need() finishes this frame's run and leaves the error flag
// alone, while fail() raises the flag, which run_instruction tests on its next entry.
class Run {
 public:
  Run(Frames& f, bool& err) : f_(f), err_(err) {}

  // An instruction's operands are missing: the run ends (219).
  bool need(std::int32_t k) {
    // This has to pass before values are popped: pop_joined() and drop() do not check the stack
    // themselves.
    if (f_.holds(k)) return true;
    warn(219);
    f_.set_fc(frame::kStep, kFinishStep);
    return false;
  }
  // Want of room: the expansion is abandoned (221 after the routine's own).
  void fail() {
    warn(221);
    err_ = true;
  }
  bool push(std::int32_t v) {
    // Value 0 is how the allocating calls report that no room is left. Testing it here lets
    // callers write push(f.value_of(...)) without a check of their own; a false return means that
    // fail() has already run.
    if (v == 0) {
      fail();
      return false;
    }
    f_.push_value(v);
    return true;
  }
  bool push_text(std::int32_t kind, std::string_view text) { return push(f_.value_of(kind, 0, text)); }
  bool push_number(std::int32_t n) { return push_text(kNumberToken, std::to_string(n)); }
  bool push_truth(bool t) { return push_text(kNameToken, t ? "1" : "0"); }
  std::string pop_joined() {
    const std::int32_t v = f_.pop_value();
    // The text is taken out before the value is freed, so the result does not depend on the
    // workspace. Successive calls yield operands newest first, hence callers read the last
    // argument before the first.
    std::string text = f_.joined(v);
    f_.free_value(v);
    return text;
  }
  void drop(std::int32_t k) {
    for (std::int32_t i = 0; i < k; ++i) f_.free_value(f_.pop_value());
  }
  // Joins the K newest values into one, oldest first; BLANKS puts a blank
  // item between non-empty pieces.
  void join_newest(std::int32_t k, bool blanks) {
    // One piece is already its own result, so the stack stays as it is and is not even checked.
    if (k <= 1) return;
    if (!need(k)) return;
    std::vector<std::int32_t> pieces;
    for (std::int32_t i = 0; i < k; ++i) pieces.push_back(f_.pop_value());
    // The oldest value serves as the accumulator. With A, B, C pushed in that order, pieces is {C,
    // B, A}; the loop below starts at the second last index and appends B, then C.
    const std::int32_t result = pieces.back();  // the oldest
    for (std::size_t i = pieces.size() - 1; i-- > 0;) {
      const std::int32_t v = pieces[i];
      if (!f_.empty(v)) {
        // Testing both sides keeps blanks from doubling or leading: the pieces "A", "" and "B"
        // join to "A B", and "" with "B" gives "B".
        if (blanks && !f_.empty(result)) {
          const std::int32_t b = f_.new_item(kBlankToken, 0, " ");
          if (b == 0) {
            // The pieces are off the stack by now, so nothing else would release them. Those above
            // index i were freed in earlier turns; 0 to i and the accumulator are still held here.
            for (std::size_t j = 0; j <= i; ++j) f_.free_value(pieces[j]);
            f_.free_value(result);
            return fail();
          }
          f_.append(result, b);
        }
        f_.concatenate(result, v);  // moves RESULT's items in front of V's
        // V now holds everything: swap roles by moving back.
        f_.concatenate(v, result);
      }
      f_.free_value(v);
    }
    f_.push_value(result);
  }
  // The loop state item (kind 3, no text) that the !TO head appends to a
  // hidden local: current value, end or step in its code, passes in its
  // sign cell.
  std::int32_t state_item(std::int32_t s) const {
    // The state item is found by position, as the last one of the value, so nothing may be
    // appended to these hidden locals while the loop runs.
    const std::int32_t v = f_.slot(s);
    return v == 0 ? 0 : f_.at(v, value::kLast);
  }

  // Locals t, t+1 and t+2 hold the start, end and step texts. Once they are checked, a state item
  // is added to each, the variable gets the start value, and a truth value is left on the stack
  // for a branch to pop.
  void to_loop_head(std::int32_t var, std::int32_t t) {
    const std::int32_t s0 = f_.slot_of(parameter::kLocal, t);
    const std::int32_t sv = f_.slot_of(parameter::kLocal, var);
    if (s0 == 0 || sv == 0) return fail();
    std::optional<std::int32_t> bounds[3];
    for (std::int32_t k = 0; k < 3; ++k) bounds[k] = number_of(f_.joined(f_.slot(s0 + k)));
    if (!bounds[0] || !bounds[1] || !bounds[2]) {
      warn(228);
      return fail();
    }
    const std::int32_t start = *bounds[0], end = *bounds[1], step = *bounds[2];
    // A zero step is refused before the direction test, so it is an error even where start equals
    // end.
    if (step == 0) {
      warn(229);
      return fail();
    }
    // A step pointing away from the end means no pass at all: 1 to 5 by -1 pushes false and leaves
    // the variable untouched. Equal bounds go through with either sign, so 3 to 3 by -1 makes one
    // pass.
    if ((end > start && step < 0) || (end < start && step > 0)) {
      push_truth(false);
      return;
    }
    const std::int32_t values[3] = {start, end, step};
    for (std::int32_t k = 0; k < 3; ++k) {
      std::int32_t v = f_.slot(s0 + k);
      if (v == 0) {
        v = f_.new_value();
        if (v == 0) return fail();
        f_.set_slot(s0 + k, v);
      }
      // The number goes into the code cell and the text stays empty, so the item adds nothing when
      // the slot's value is joined.
      const std::int32_t i = f_.new_item(kNumberToken, values[k], "");
      if (i == 0) return fail();
      f_.set(i, item::kSign, 0);
      f_.append(v, i);
    }
    f_.free_value(f_.slot(sv));
    // Cleared before the new value is requested, so that a failure for want of room does not leave
    // the slot pointing at a freed value.
    f_.set_slot(sv, 0);
    const std::int32_t v = f_.value_of(kNumberToken, 0, std::to_string(start));
    if (v == 0) return fail();
    f_.set_slot(sv, v);
    push_truth(true);
  }

  // Advances the loop from the state items, not from the variable's text, so a body that changes
  // the variable does not alter the number of passes.
  void to_loop_step(std::int32_t var, std::int32_t t) {
    const std::int32_t s0 = f_.slot_of(parameter::kLocal, t);
    const std::int32_t sv = f_.slot_of(parameter::kLocal, var);
    const std::int32_t ci = s0 == 0 ? 0 : state_item(s0), ei = s0 == 0 ? 0 : state_item(s0 + 1),
                       si = s0 == 0 ? 0 : state_item(s0 + 2);
    if (ci == 0 || ei == 0 || si == 0 || sv == 0) return fail();
    const std::int32_t passes = f_.at(si, item::kSign);
    // The head's first pass is not counted. With MITER at 3, three calls get by with counts 0, 1
    // and 2, and the fourth reports 232, raises the error flag and finishes the frame without
    // pushing a truth value.
    if (passes >= CMNMCS.MITER) {
      warn(232);
      err_ = true;
      f_.set_fc(frame::kStep, kFinishStep);
      return;
    }
    f_.set(si, item::kSign, passes + 1);
    // Widened to 64 bits because current + step can exceed 32 bits, as 2147483647 + 1 does.
    const std::int64_t current = f_.at(ci, item::kCode), end = f_.at(ei, item::kCode),
                       step = f_.at(si, item::kCode);
    const std::int64_t next = current + step;
    // For 1 to 6 by 2 the values run 1, 3, 5; then 7 is past 6 and false is pushed, with the
    // variable still at 5. A value that passes this test lies within the bounds, so narrowing it
    // below is exact.
    if (current == end || (step > 0 ? next > end : next < end)) {
      push_truth(false);
      return;
    }
    f_.set(ci, item::kCode, static_cast<std::int32_t>(next));
    std::int32_t v = f_.slot(sv);
    if (v == 0) {
      v = f_.new_value();
      if (v == 0) return fail();
      f_.set_slot(sv, v);
    }
    f_.drop_last(v);
    const std::int32_t i = f_.new_item(kNumberToken, 0, std::to_string(next));
    if (i == 0) return fail();
    f_.append(v, i);
    push_truth(true);
  }

  void in_loop_head(std::int32_t t) {
    const std::int32_t s = f_.slot_of(parameter::kLocal, t);
    if (s == 0) return fail();
    const std::int32_t list = f_.slot(s);
    // An empty list needs no rescan. The head pushes no truth value in either case; in_loop_step()
    // decides whether there is a pass.
    if (f_.empty(list)) return;
    const std::string text = f_.joined(list);
    f_.free_value(list);
    // The slot is zeroed because complete_rescan() later frees whatever it finds there before
    // storing the scanned list.
    f_.set_slot(s, 0);
    // Leaves the slot number for complete_rescan(), which reads it from this frame under
    // kInListRole. It has to be written before start_rescan(), while this frame is still the
    // current one.
    f_.set_fc(frame::kDepth, s);
    if (!start_rescan(f_, text, kInListRole, "MDINHD", false)) err_ = true;
  }

  void in_loop_step(std::int32_t var, std::int32_t t) {
    const std::int32_t s = f_.slot_of(parameter::kLocal, t);
    const std::int32_t sv = f_.slot_of(parameter::kLocal, var);
    if (s == 0 || sv == 0) return fail();
    // The variable is emptied before the list is looked at, so after the last pass it holds
    // nothing rather than the last token.
    f_.free_value(f_.slot(sv));
    f_.set_slot(sv, 0);
    // MCTAKE: the list's next significant token, detached.
    const std::int32_t list = f_.slot(s);
    std::int32_t taken = 0;
    while (list != 0 && f_.at(list, value::kFirst) != 0) {
      const std::int32_t i = f_.at(list, value::kFirst);
      const std::int32_t next = f_.at(i, item::kNext);
      // Items are unlinked from the front, so the list is used up as the loop runs. The list "A B"
      // gives A, then drops the blank and gives B, then pushes false.
      f_.set(list, value::kFirst, next);
      if (next == 0) f_.set(list, value::kLast, 0);
      else f_.set(next, item::kPrevious, 0);
      const std::int32_t kind = f_.at(i, item::kKind);
      if (kind != kBlankToken && kind != kEndOfLineToken && kind != kEndOfCommandToken) {
        taken = i;
        break;
      }
      f_.set(i, item::kNext, 0);
      const std::int32_t v = f_.new_value();  // frees the item through a value
      if (v == 0) return fail();
      f_.append(v, i);
      f_.free_value(v);
    }
    if (taken == 0) {
      push_truth(false);
      return;
    }
    const std::int32_t v = f_.new_value();
    if (v == 0) return fail();
    // The detached item itself moves into the variable's new value; no copy is made.
    f_.append(v, taken);
    f_.set_slot(sv, v);
    push_truth(true);
  }

  // Replaces the top value by the first token of the rescanned text, or by
  // the tokens after it.
  void rescan_top(std::int32_t role, std::string_view name, bool expand) {
    if (!need(1)) return;
    const std::int32_t v = f_.pop_value();
    const std::string text = f_.joined(v);
    f_.free_value(v);
    // If the popped value was the last one, an empty value takes its place for the time of the
    // rescan. The result is later pushed above it, not in its stead.
    if (f_.top() == 0) {
      const std::int32_t e = f_.new_value();
      if (e == 0) return fail();
      f_.push_value(e);
    }
    // Nothing is pushed by the instruction itself. The result arrives when complete_rescan() runs
    // for the new frame, and the role passed here selects what it keeps of the collected tokens.
    if (!start_rescan(f_, text, role, name, expand)) err_ = true;
  }

 private:
  Frames& f_;
  // The caller's flag, raised here but not cleared.
  bool& err_;
};

}  // namespace

// Executes one instruction of the current frame per call. An instruction holds its opcode, its
// length and then its operands; the counter is a zero-based offset into the code, and the end of
// the code finishes the frame just as kFinish does.
void run_instruction(Frames& f, bool& end, bool& err) {
  (void)end;
  // An error raised in an earlier turn, or while a rescan completed, is met here, before another
  // instruction is read.
  if (err) {
    warn(221);
    f.set_fc(frame::kStep, kFinishStep);
    return;
  }
  const std::int32_t d = f.definition();
  const std::int32_t pc = f.fc(frame::kCounter);
  const std::int32_t code = f.at(d, definition::kCode);
  if (code == 0 || pc >= f.at(d, definition::kCodeLength)) {
    f.set_fc(frame::kStep, kFinishStep);
    return;
  }
  const std::int32_t at = code + 4 + pc;  // the opcode's cell
  auto cell = [&](std::int32_t k) { return f.at(at, 1 + k); };
  const std::int32_t op = cell(0);
  // The opcode and length cells alone make two, so the counter moves forward even if the stored
  // length is smaller.
  const std::int32_t length = std::max(cell(1), 2);
  auto operand = [&](std::int32_t k) { return cell(1 + k); };
  // Advanced before the instruction is carried out: a jump can then simply overwrite it, and a
  // frame that started a rescan resumes at the following instruction.
  f.set_fc(frame::kCounter, pc + length);
  // Jump targets count from 1 and the counter from 0, so target 1 sets the counter to 0.
  auto jump = [&](std::int32_t target) { f.set_fc(frame::kCounter, target - 1); };
  Run run(f, err);
  switch (op) {
    case kLoadVariable: {  // LDVAR class, number: a copy of the slot's value
      const std::int32_t s = f.slot_of(operand(1), operand(2));
      // A slot without a value abandons the expansion instead of loading empty text. The copy
      // below is needed because the stack frees what it pops, while the slot keeps its own value.
      if (s == 0 || f.slot(s) == 0) return run.fail();
      run.push(f.copy(f.slot(s)));
      return;
    }
    case kLoadConstant: {  // LDCON offset: the pool constant as constant text
      const std::int32_t pool = f.at(d, definition::kPool);
      const std::int32_t offset = operand(1);
      std::string text;
      // Each constant is its length followed by its text: offset 1 finds the length in pool cell 5
      // and the text from cell 6. A missing pool or an offset below 1 gives an empty constant.
      if (pool != 0 && offset >= 1) text = cell_text(Workspace(f.raw()), pool, 5 + offset, f.at(pool, 4 + offset));
      run.push_text(kConstantToken, text);
      return;
    }
    case kNewCommand: run.push_text(kEndOfCommandToken, " "); return;  // NWCMD: an end of command
    case kConcatenatePieces: run.join_newest(operand(1), true); return;  // ICAT n
    case kConcat: run.join_newest(operand(1), false); return;           // FCAT n
    case kToLoopHead: run.to_loop_head(operand(1), operand(2)); return;  // DTOHD v, t
    case kToLoopStep: run.to_loop_step(operand(1), operand(2)); return;  // DTOLP v, t
    case kInLoopHead: run.in_loop_head(operand(2)); return;              // DINHD v, t
    case kInLoopStep: run.in_loop_step(operand(1), operand(2)); return;  // DINLP v, t
    case kGoto: jump(operand(1)); return;
    case kBranchTrue:
    case kBranchFalse: {  // BRTRU t, f / BRFLS f, e
      if (!run.need(1)) return;
      const auto truth = truth_of(run.pop_joined());
      if (!truth) {
        warn(227);
        // The second operand is the way out for a value that is neither 0 nor 1. A valid truth
        // value that does not match the branch falls through to the next instruction.
        jump(operand(2));
      } else if (op == kBranchTrue ? *truth : !*truth) {
        jump(operand(1));
      }
      return;
    }
    case kExit:
    case kFinish: f.set_fc(frame::kStep, kFinishStep); return;
    case kLength: {  // FLEN: the length of the joined text
      if (!run.need(1)) return;
      run.push_number(static_cast<std::int32_t>(run.pop_joined().size()));
      return;
    }
    case kSubstring: {  // FSUBS n: text, start[, length]
      const std::int32_t k = operand(1) == 2 ? 2 : 3;
      if (!run.need(k)) return;
      std::optional<std::int32_t> count;
      bool numbers = true;
      if (k == 3) {
        // The operands come off in reverse: length first when there is one, then start, then the
        // text.
        count = number_of(run.pop_joined());
        numbers = count.has_value();
      }
      const auto start = number_of(run.pop_joined());
      const std::string text = run.pop_joined();
      const auto n = static_cast<std::int32_t>(text.size());
      if (!start || !numbers) {
        warn(228);
        // An empty value stands in for the result, so later instructions still find the operand
        // they expect.
        run.push(f.new_value());
      } else if (k == 2 ? (*start < 1 || *start > n)
                        : (*start < 1 || *count < 1 || static_cast<std::int64_t>(*start) + *count - 1 > n)) {
        // With "ABCDE", start 2 and length 3 give "BCD", but start 4 and length 3 would end at 6,
        // past 5, and give 235 and an empty value. The end is computed in 64 bits so that large
        // operands cannot overflow.
        warn(235);
        run.push(f.new_value());
      } else {
        run.push_text(kNameToken, std::string_view(text).substr(static_cast<std::size_t>(*start - 1),
                                                                k == 3 ? static_cast<std::size_t>(*count) : std::string::npos));
      }
      return;
    }
    case kIndex: {  // FINDX: the needle's first position in the haystack
      if (!run.need(2)) return;
      const std::string needle = run.pop_joined();
      const std::string hay = run.pop_joined();
      // Empty text is excluded because std::string::find would report an empty needle at the
      // front, which would read as position 1. "C" in "ABC" gives 3, and 0 means not found.
      const std::size_t p = needle.empty() || hay.empty() ? std::string::npos : hay.find(needle);
      run.push_number(p == std::string::npos ? 0 : static_cast<std::int32_t>(p) + 1);
      return;
    }
    case kUnquote: {  // FUNQU: a string token loses its quotes
      if (!run.need(1)) return;
      const std::int32_t v = f.top();
      const std::int32_t first = f.at(v, value::kFirst);
      // A value of no items or of several is left on the stack unchanged.
      if (first == 0 || first != f.at(v, value::kLast)) return;
      const std::int32_t kind = f.at(first, item::kKind);
      if (kind == kStringToken || kind == kOpenStringToken) {
        // A string item carries its quote in the code cell and not in its text, so changing the
        // kind and clearing the code is enough.
        f.set(first, item::kKind, kNameToken);
        f.set(first, item::kCode, 0);
        return;
      }
      const std::string text = f.item_text(first);
      // Text that contains its own quotes is scanned again. The value stays on the stack
      // meanwhile, and complete_rescan() pops it before pushing the result. The size test keeps a
      // lone quote from matching itself.
      if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        if (!start_rescan(f, text, kUnquoteRole, "UNQUOTE", false)) err = true;
      return;
    }
    case kHead: run.rescan_top(kHeadRole, "HEAD", false); return;
    case kTail: run.rescan_top(kTailRole, "TAIL", false); return;
    case kEvaluate: run.rescan_top(kEvalRole, "EVAL", true); return;
    // This and the next case leave only the word on the stack; XPNDSW is not touched here.
    // next_macro_token() sets that switch when it reads such a word with code 17 or 18.
    case kExpandOn: run.push_text(kBangToken, "!ONEXPAND"); return;
    case kExpandOff: run.push_text(kBangToken, "!OFFEXPAND"); return;
    case kUnaryMinus: {  // UMINS: the number negated
      if (!run.need(1)) return;
      // The value is read without popping it, so one that is no number stays on the stack as it
      // was after the 228.
      const auto v = number_of(f.joined(f.top()));
      if (!v) {
        warn(228);
        return;
      }
      run.drop(1);
      const std::int32_t r = f.value_of(kNumberToken, 0, std::to_string(std::llabs(static_cast<long long>(*v))));
      if (r != 0) f.set(f.at(r, value::kFirst), item::kSign, *v < 0 ? 1 : 0);
      run.push(r);
      return;
    }
    case kLess:
    case kGreater:
    case kLessEqual:
    case kGreaterEqual:
    case kEqual:
    case kNotEqual: {  // text comparisons, the older value first
      if (!run.need(2)) return;
      const std::string b = run.pop_joined();
      const std::string a = run.pop_joined();
      // Operands are compared as text even when both look like numbers: "10" is less than "9", and
      // "1.0" does not equal "1".
      const int c = a.compare(b);
      const int r = c < 0 ? -1 : c > 0 ? 1 : 0;
      const bool t = op == kLess ? r < 0 : op == kGreater ? r > 0 : op == kLessEqual ? r <= 0
                   : op == kGreaterEqual ? r >= 0 : op == kEqual ? r == 0 : r != 0;
      run.push_truth(t);
      return;
    }
    case kNot: {
      if (!run.need(1)) return;
      const auto t = truth_of(run.pop_joined());
      if (!t) {
        warn(227);
        run.push(f.new_value());
      } else {
        run.push_truth(!*t);
      }
      return;
    }
    case kAnd:
    case kOr: {
      if (!run.need(2)) return;
      // Both operands are converted before either is judged, so 0 AND X reports 227 although the 0
      // alone would settle it.
      const auto b = truth_of(run.pop_joined());
      const auto a = truth_of(run.pop_joined());
      if (!a || !b) {
        warn(227);
        if (run.push(f.new_value())) run.push(f.new_value());
      } else {
        run.push_truth(op == kAnd ? (*a && *b) : (*a || *b));
      }
      return;
    }
    case kLoadPositionals: {  // LDPOS: every non-empty positional, blanks after
      const std::int32_t v = f.new_value();
      if (v == 0) return run.fail();
      for (std::int32_t p = 1; p <= f.def_cell(definition::kPositionals); ++p) {
        const std::int32_t a = f.slot(p);
        // Positional p sits in slot p. Empty ones add neither text nor blank: "A", "" and "B" give
        // "A B " with a blank at the end.
        if (f.empty(a)) continue;
        const std::int32_t c = f.copy(a);
        const std::int32_t b = c == 0 ? 0 : f.new_item(kBlankToken, 0, " ");
        if (b == 0) {
          f.free_value(c);
          f.free_value(v);
          return run.fail();
        }
        f.append(c, b);
        f.concatenate(v, c);
        f.concatenate(c, v);
        f.free_value(c);
      }
      run.push(v);
      return;
    }
    case kStore: {  // STORE class, n: the top value into the slot
      if (!run.need(1)) return;
      const std::int32_t s = f.slot_of(operand(1), operand(2));
      const std::int32_t v = f.pop_value();
      if (s == 0) {
        f.free_value(v);
        return run.fail();
      }
      // The slot's old value is freed and the popped one moves in uncopied, so the slot owns it
      // from here on.
      f.free_value(f.slot(s));
      f.set_slot(s, v);
      return;
    }
    case kQuote: {  // QUOTE: the joined text as one string in apostrophes
      if (!run.need(1)) return;
      // The apostrophe goes into the code cell and the text is stored as it stands; an apostrophe
      // inside it is not doubled here.
      run.push(f.value_of(kStringToken, '\'', run.pop_joined()));
      return;
    }
    case kBlanks: {  // BLANK: as many blanks as the number says
      if (!run.need(1)) return;
      const auto n = number_of(run.pop_joined());
      if (!n) {
        warn(228);
        run.push(f.new_value());
      } else if (*n <= 0) {
        run.push(f.new_value());
      } else {
        // Capped at 1048576 blanks, so a huge number cannot ask for gigabytes of text.
        run.push_text(kBlankToken, std::string(static_cast<std::size_t>(std::min(*n, 1 << 20)), ' '));
      }
      return;
    }
    case kUpcase: {  // UPCAS: every item's text upper-cased in place
      if (!run.need(1)) return;
      // CP1252's case pairs, as every upper-casing of the engine.
      const std::int32_t one = 1;
      for (std::int32_t i = f.at(f.top(), value::kFirst); i != 0; i = f.at(i, item::kNext)) {
        const std::int32_t n = f.at(i, item::kLength);
        // The routine takes its start and length by address, and cells are numbered from 1, hence
        // the - 1 to reach the text's first cell. Overwriting in place works because the length
        // does not change.
        CHUPRN(memory::Cells(f.raw()).address(i + item::kText - 1), &one, &n);
      }
      return;
    }
    default: return;  // PUT, GET, DTOXT, DINXT, TARGT and the unused codes do nothing
  }
}

// Hands the text collected by a finished rescan frame to the frame below, in the form its role
// asks for. What is needed from the finished frame is read first, because slot and cell access
// follows the current frame, which is switched for the rest of the work.
void complete_rescan(Frames& f, bool& err) {
  const std::int32_t role = f.fc(frame::kRole);
  const std::int32_t collected = f.slot(1);
  const std::int32_t below = f.at(f.current(), frame::kPrevious);
  // The collected value now belongs to this function; with the slot cleared the finished frame no
  // longer refers to it, and each role below has to store, push or free it.
  f.set_slot(1, 0);
  f.set_fc(frame::kStep, kFinishStep);
  // The frame below receives the result.
  const std::int32_t saved = CMNMCS.FRAME;
  CMNMCS.FRAME = below;
  Run run(f, err);
  // The collected value replaces what slot S of the frame below holds; with
  // no slot it is let go.
  auto store_in_slot = [&](std::int32_t s) {
    if (s == 0) {
      f.free_value(collected);
      return;
    }
    f.free_value(f.slot(s));
    f.set_slot(s, collected);
  };
  switch (role) {
    case kEvalRole: run.push(collected != 0 ? collected : f.new_value()); break;
    case kHeadRole:
    case kTailRole: {
      const std::int32_t v = f.new_value();
      if (v == 0) {
        f.free_value(collected);
        run.fail();
        break;
      }
      // Leading blanks and line ends do not count as the head. For "  A B C" HEAD gives "A" and
      // TAIL gives " B C", with the blank after the first token kept.
      const std::int32_t first = first_significant(f, collected);
      for (std::int32_t i = first; i != 0; i = f.at(i, item::kNext)) {
        if (role == kHeadRole ? i != first : i == first) continue;
        // Items are copied because the collected value is freed as a whole afterwards.
        const std::int32_t c = f.new_item(f.at(i, item::kKind), f.at(i, item::kCode), f.item_text(i));
        if (c == 0) break;
        f.set(c, item::kSign, f.at(i, item::kSign));
        f.append(v, c);
        if (role == kHeadRole) break;
      }
      f.free_value(collected);
      run.push(v);
      break;
    }
    case kUnquoteRole: {
      for (std::int32_t i = collected == 0 ? 0 : f.at(collected, value::kFirst); i != 0; i = f.at(i, item::kNext)) {
        const std::int32_t kind = f.at(i, item::kKind);
        // Remaining string items become constants, so they no longer count as quoted strings.
        if (kind == kStringToken || kind == kOpenStringToken) f.set(i, item::kKind, kConstantToken);
      }
      // Removes the original text that kUnquote left on the stack, so the result takes its place.
      f.free_value(f.pop_value());
      run.push(collected != 0 ? collected : f.new_value());
      break;
    }
    case kDefaultRole: {
      // Here the counter of the frame below is the ordinal of a parameter, counting positionals
      // and keywords alike and passing over other classes. In a chain of local, positional,
      // keyword, a 2 selects the keyword. If no parameter matches, the collected text is let go.
      const std::int32_t k = f.fc(frame::kCounter);
      std::int32_t e = 0, n = 0;
      for (std::int32_t p = f.def_cell(definition::kParameters); p != 0 && e == 0; p = f.at(p, kLinkCell)) {
        const std::int32_t cls = f.at(p, parameter::kClass);
        if ((cls == parameter::kPositional || cls == parameter::kKeyword) && ++n == k) e = p;
      }
      store_in_slot(e == 0 ? 0 : f.slot_of(f.at(e, parameter::kClass), f.at(e, parameter::kNumber)));
      break;
    }
    case kInListRole:
      // The slot number that in_loop_head() left in this frame before it started the rescan.
      store_in_slot(f.fc(frame::kDepth));
      break;
    default: f.free_value(collected);
  }
  // The finished frame becomes current again, with its step already set to kFinishStep. The break
  // statements above, in place of early returns, make sure this line is reached.
  CMNMCS.FRAME = saved;
}

}  // namespace zevo::macro
