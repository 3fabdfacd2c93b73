// RECODE: per group one RECD operation, one RCSN or RCSC item per source
// variable, and per value specification a CTHD header, its source values
// and, last, its target (SNGC, SNGL or COPY; CONVERT has none). The targets
// of the source items are filled in at the end of the group, from the INTO
// list or from the sources themselves; new INTO variables are made at once.
// RECODE is stored in list mode: a comma between values is no token.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_seams.h"
#include "engine/command/list_parsers.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/value_keywords.h"
#include "engine/transform/value_list_commands.h"
#include "engine/transform/variable_definitions.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"
#include "zevo/message_lines.h"

namespace zevo::transform {
namespace {

// Running out of workspace is reported straight through report_compile_error with 2 as its second
// argument, so this number does not pass through report(), which fixes both of its arguments at 3.
constexpr std::int32_t kNoMemory = 4623;

// Classes of the value specification's tokens (TRRCCL).
enum Class : std::int32_t {
  // kStart doubles as the initial value of Spec::previous, so previous == kStart means that no
  // token of the specification has been accepted yet. A "(" met inside a specification gets the
  // same class and is rejected.
  kStart = 1,  // also "("
  kLo, kHi, kSysmisClass, kNumberClass, kStringClass, kMissingClass, kElse, kEquals, kConvert, kCopy,
  kClose, kOther, kEnd,
};

// Eight-character columns; value_keyword() gives the 1-based column, or 0 for no match. The order
// is tied to kByWord in classify_spec_token(): "HI" is column 9 and kByWord[9] is kHi. Change both
// together.
constexpr std::string_view kSpecWords = "LOWEST  HIGHEST SYSMIS  MISSING ELSE    CONVERT COPY    LO      HI      ";
// Same column layout, but the column numbers are the case labels in one_value(): 2 and 5 are the
// high words, 3 and 6 the low ones, 4 is SYSMIS.
constexpr std::string_view kValueWords = "BLANK   HIGHEST LOWEST  SYSMIS  HI      LO      ";

void report(std::int32_t number) { report_compile_error(number, 3, 3); }

std::int32_t classify_spec_token() {
  if (at_delimiter(kOpenCode)) return kStart;
  if (at_delimiter(kCloseCode)) return kClose;
  if (at_delimiter(kEqualsCode)) return kEquals;
  if (at_number()) return kNumberClass;
  if (CMNSYM.TYPE == blocks::kString) return kStringClass;
  if (at_end()) return kEnd;
  // Index 0 only fills the place of "no match", which the return statement turns into kOther
  // before the table is used.
  static constexpr std::int32_t kByWord[] = {0, kLo, kHi, kSysmisClass, kMissingClass, kElse, kConvert, kCopy, kLo, kHi};
  return at_name() ? (value_keyword(kSpecWords) == 0 ? kOther : kByWord[value_keyword(kSpecWords)]) : kOther;
}

// Only three letters are compared, so longer forms of a keyword match as well; a name shorter than
// three characters cannot match.
bool name_begins(std::string_view three) { return at_name() && token_text().substr(0, 3) == three; }

// The text of a string token as a value: without trailing blanks, and an
// empty string as one blank.
std::string string_value() {
  std::string text(token_text());
  // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased. The single blank returned then keeps the width at 1 or more, which matters because
  // width 0 means numeric throughout this code.
  text.erase(text.find_last_not_of(' ') + 1);
  return text.empty() ? std::string(" ") : text;
}

// ok starts false, so an early return after an error already tells the caller to stop. width stays
// 0 for a number and so can serve directly as a target type.
struct Value {
  bool ok = false;
  bool string = false;
  double number = 0;
  std::int32_t constant = 0;  // numeric constant number or string label
  std::int32_t width = 0;
};

// One object compiles the whole command, group after group. The group fields are reset by
// end_group() and spec_ is renewed at each "(", so a new field needs its reset in the matching
// place.
class Recode {
 public:
  Recode(Workspace w, std::int32_t stream) : w_(w), stream_(stream) {}
  void compile();

 private:
  // Runs READER with the command's failure mark cleared; true when it
  // failed. The mark of earlier failures is kept.
  template <typename Reader>
  bool failed_in(Reader reader) {
    // The mark has to start at zero, because the readers test CMDERR themselves to see whether a
    // call of theirs failed; an error left from an earlier group would otherwise stop them at
    // once.
    const std::uint8_t before = CMNTPM.CMDERR;
    CMNTPM.CMDERR = 0;
    reader();
    const bool failed = CMNTPM.CMDERR != 0;
    CMNTPM.CMDERR = std::max(CMNTPM.CMDERR, before);
    return failed;
  }
  bool start_group();
  void end_group();
  void sources();
  bool add_range(std::int32_t area, std::int32_t first, std::int32_t last);
  void specification();
  bool values(bool target_side);
  Value one_value(bool strings_allowed);
  void targets();
  bool target_name(std::string_view name, std::int32_t& area, std::int32_t& n);
  bool examine(std::int32_t area, std::int32_t first, std::int32_t last);
  void fill_target(std::int32_t area, std::int32_t n, std::int32_t width);
  void sources_as_targets();
  void skip_group();

  Workspace w_;
  std::int32_t stream_;
  // The group.
  std::int32_t positions_ = 0, capacity_ = 0;  // workspace array of the items' positions
  // items_ counts the source items emitted and filled_ the targets stored in them; an INTO list
  // must bring the two level. recd_ is the position of the group's RECD, whose operands are
  // patched as the counts become known.
  std::int32_t items_ = 0, filled_ = 0, specs_ = 0, recd_ = 0, last_label_ = 0;
  // target_type_ is -1 before the first specification, 0 for numeric targets, otherwise the
  // longest string target. narrowest_ and widest_ are source widths with 0 for numeric, so
  // narrowest_ > 0 means that all sources are strings.
  std::int32_t target_type_ = -1, narrowest_ = 0, widest_ = 0;
  bool into_ = false, convert_ = false;
  // The specification being read.
  struct Spec {
    // first and last are labels of the operations emitted for the specification, with 0 in first
    // meaning none yet. longest is the width of the longest source string, not of the target.
    std::int32_t first = 0, last = 0, target_type = -1, longest = 0, previous = kStart;
    // target_side turns true at "=", target_given only once a target value, COPY or CONVERT has
    // been read. numbers and strings record the kinds of source values seen, so that a mixture can
    // be refused.
    bool target_side = false, target_given = false, numbers = false, strings = false, convert = false;
  } spec_;
};

// Counts the next group's source names and obtains the array of their
// items' positions; false (4623 reported) without room for it.
bool Recode::start_group() {
  // Releases the array and clears the counts of the group before, so it is harmless to call when
  // nothing is held.
  end_group();
  std::int32_t names = 0;
  for (;;) {
    // TRVLIS reads from the token after the current one: step back to the
    // one before the first name.
    const std::int32_t start = CMNSYM.POSITN;
    std::int32_t before = start - 1;
    SSETPT(cells(w_), &stream_, &before);
    // This pass only counts the names, to size the array. After success the stream goes back to
    // the first name, and sources() reads the same list again to emit the items.
    const bool bad = failed_in([&] { read_definition_list(w_, stream_, ListMode::kCount, &names); });
    if (!bad) {
      return_to_token(w_, stream_, start);
      break;
    }
    // The list's error is reported; the rest of the group is passed over.
    skip_group();
    if (CMNTPM.CMDERR == kFailedForRoom || at_end()) return false;
    next_token(w_, stream_);
    if (at_end()) return false;
  }
  // An empty group gets no array and still counts as success. The state table in compile() then
  // decides: "/" or the end finishes it quietly, other tokens that cannot start a source list give
  // 4616.
  if (names <= 0) return true;
  positions_ = memory::allocate_exactly(w_, 4, names, 4);
  if (positions_ == 0) {
    report_compile_error(kNoMemory, 2, 3);
    return false;
  }
  capacity_ = names;
  return true;
}

// The release needs capacity_, so it comes before the fields are zeroed. Zeroing positions_ makes
// a second call release nothing.
void Recode::end_group() {
  if (positions_ != 0) memory::release(w_, positions_, 4, 4, capacity_);
  positions_ = capacity_ = items_ = filled_ = specs_ = recd_ = last_label_ = 0;
  target_type_ = -1;
  narrowest_ = widest_ = 0;
  into_ = convert_ = false;
}

// Passes over the rest of the group, up to "/" or the end.
void Recode::skip_group() {
  while (!at_end() && !at_delimiter(kSlashCode)) next_token(w_, stream_);
  end_group();
}

// A state machine over the current token. State 1 expects sources, 2 the first "(", 3 the first
// INTO name, 4 the end after the INTO list, 5 the ")", 6 another "(", INTO or the end. "A B (1=2)
// INTO C D" runs through 1, 2, 5, 6, 3, 4 and then kFinish.
void Recode::compile() {
  // Classes: 1 a name of at most 8 characters, 2 "(", 3 ")", 4 "/" or end, 5 other.
  enum Action : std::int8_t { kSources, kSpec, kCloseSpec, kInto, kTargets, kFinish, kError };
  struct Entry {
    Action action;
    std::int16_t error;
  };
  // Rows are states and columns are token classes, both counted from 1, hence the subtractions at
  // the lookup. The error number is read only for kError.
  static constexpr Entry kTable[6][5] = {
      {{kSources, 0}, {kError, 4616}, {kError, 4616}, {kFinish, 0}, {kError, 4616}},
      {{kError, 4619}, {kSpec, 0}, {kError, 4619}, {kError, 4619}, {kError, 4619}},
      {{kTargets, 0}, {kError, 4618}, {kError, 4618}, {kError, 4618}, {kError, 4618}},
      {{kError, 4615}, {kError, 4615}, {kError, 4615}, {kFinish, 0}, {kError, 4615}},
      {{kError, 4620}, {kError, 4620}, {kCloseSpec, 0}, {kError, 4620}, {kError, 4620}},
      {{kInto, 0}, {kSpec, 0}, {kError, 4621}, {kFinish, 0}, {kFinish, 0}},
  };
  next_token(w_, stream_);
  if (!start_group()) return;
  std::int32_t state = 1;
  while (CMNTPM.CMDERR != kFailedForRoom) {
    std::int32_t cls = 5;
    // A name of more than 8 characters falls through to class 5, so it can neither start a source
    // list nor stand for INTO.
    if (at_name() && token_text().size() <= 8) cls = 1;
    else if (at_delimiter(kOpenCode)) cls = 2;
    else if (at_delimiter(kCloseCode)) cls = 3;
    else if (at_delimiter(kSlashCode) || at_end()) cls = 4;
    const Entry entry = kTable[state - 1][cls - 1];
    bool failed = false;
    switch (entry.action) {
      case kSources:
        // RECD has to precede its items, but their number is not known yet, so it is emitted with
        // zeros. Its position is saved at once, since the items emitted next move LSTPOS. Operand
        // 1 is patched here, operands 2 and 3 at kFinish.
        emit(w_, Op::RECD, {0, 0, 0});
        recd_ = CMNTLC.LSTPOS;
        failed = failed_in([&] { sources(); });
        fix_operand(w_, recd_, 1, items_);
        state = 2;
        break;
      case kSpec: {
        // The header comes before the values it describes, so its first and last labels are
        // patched in after specification() has returned.
        emit(w_, Op::CTHD, {0, 0});
        const std::int32_t header = CMNTLC.LSTPOS;
        spec_ = Spec{};
        failed = failed_in([&] { specification(); });
        if (failed) break;
        const std::int32_t type = spec_.target_type;
        // All specifications of a group must agree on numeric or string targets. After (1=2) the
        // type is 0; a following (2='AB') brings type 2, one side of the comparison is true and
        // the other false, and 4622 is reported.
        if (target_type_ >= 0 && (target_type_ == 0) != (type == 0)) {
          report(4622);
          failed = true;
          break;
        }
        // With sources of widths 4 and 8, narrowest_ is 4, so a source value of five characters
        // gives this message. Compilation goes on.
        if (narrowest_ > 0 && spec_.longest > narrowest_) report_compile_error(4624, 3, 2);
        // Keeps the longest string target: 'A' and then 'ABC' give 3, the width that examine()
        // later compares with the INTO variables.
        target_type_ = std::max(target_type_, type);
        convert_ = convert_ || spec_.convert;
        fix_operand(w_, header, 1, spec_.first);
        fix_operand(w_, header, 2, spec_.last);
        last_label_ = spec_.last;
        ++specs_;
        state = 5;
        break;
      }
      case kCloseSpec:
        state = 6;
        next_token(w_, stream_);
        break;
      case kInto:
        if (value_keyword("INTO    ") != 1) {
          report(4617);
          failed = true;
          break;
        }
        state = 3;
        next_token(w_, stream_);
        break;
      case kTargets:
        failed = failed_in([&] { targets(); });
        // Keeps kFinish from using the sources as their own targets.
        into_ = true;
        state = 4;
        break;
      case kFinish: {
        // No array means an empty group, for which no RECD was emitted and nothing can be patched.
        if (positions_ != 0) {
          if (!into_ && failed_in([&] { sources_as_targets(); })) {
            failed = true;
            break;
          }
          fix_operand(w_, recd_, 2, specs_);
          fix_operand(w_, recd_, 3, last_label_);
        }
        end_group();
        if (at_end()) return;
        next_token(w_, stream_);
        if (at_end() || !start_group()) return;
        state = 1;
        break;
      }
      case kError:
        report(entry.error);
        failed = true;
        break;
    }
    // Both the actions that fail and kError end up here. Operations already emitted for the group
    // stay in the program, with RECD operands 2 and 3 still zero.
    if (failed) {
      // The rest of the group is passed over; the next group is compiled.
      skip_group();
      if (CMNTPM.CMDERR == kFailedForRoom || at_end()) return;
      next_token(w_, stream_);
      if (at_end() || !start_group()) return;
      state = 1;
    }
  }
  // Releases the array when the loop ends because room has run out.
  end_group();
}

// TRRCSV: the source variables, commas skipped.
void Recode::sources() {
  for (;;) {
    if (at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
      continue;
    }
    if (!at_name()) break;
    // ALL takes entries 1 to NENTRY of the dictionary area only; add_range() leaves out the
    // continuation entries of long strings.
    if (at_reserved(kAllCode)) {
      DICGNV(cells(w_));
      if (!add_range(kDictionaryArea, 1, CMNDIC.NENTRY)) return;
      next_token(w_, stream_);
      continue;
    }
    if (token_text().size() > 8 || (CMNSYM.CODE != 0 && !at_reserved(kToCode))) return report(4630);
    const std::int32_t first = find_variable(w_, token_text());
    // The area has to be saved now, because the lookup of the name after TO sets CURARE again.
    const std::int32_t area = CMNTLC.CURARE;
    if (CMNTPM.CMDERR != 0) return;
    if (first == 0) return report(4631);
    next_token(w_, stream_);
    // A single name is treated as a range of one, so both forms share add_range().
    std::int32_t last = first;
    if (at_reserved(kToCode)) {
      next_token(w_, stream_);
      if (!at_name() || token_text().size() > 8) return report(4632);
      last = find_variable(w_, token_text());
      if (CMNTPM.CMDERR != 0) return;
      if (last == 0) return report(4632);
      if (CMNTLC.CURARE != area) return report(4635);
      if (last < first) return report(4634);
      next_token(w_, stream_);
    }
    if (!add_range(area, first, last)) return;
  }
  // Numeric and string sources cannot be mixed: widths 0 and 8 give the error 4636. Strings of
  // different widths, such as 4 and 8, only give 4638 and are kept.
  if (narrowest_ == 0 && widest_ > 0) return report(4636);
  if (narrowest_ != widest_) report_compile_error(4638, 3, 2);
}

// Emits one item per variable of the range and keeps the group's narrowest and widest width up to
// date. False means that loading a variable failed.
bool Recode::add_range(std::int32_t area, std::int32_t first, std::int32_t last) {
  for (std::int32_t n = first; n <= last; ++n) {
    CMNTLC.CURARE = area;
    load_variable(w_, n);
    if (CMNTPM.CMDERR != 0) return false;
    const std::int32_t width = CMNDIC.WIDTH;
    if (width < 0) continue;  // a long string's continuation
    // Operands 1 and 2 are the source's area and number and 5 its width. The zeros in 3, 4 and 6
    // are the target's area, number and width, filled in by fill_target() or sources_as_targets().
    emit(w_, width > 0 ? Op::RCSC : Op::RCSN, {area, n, 0, 0, width, 0});
    if (items_ < capacity_) w_.set_cell(positions_ + items_, CMNTLC.LSTPOS);
    // The first item must set both limits, because 0 is itself a valid width and cannot mark "not
    // set".
    if (items_ == 0 || width < narrowest_) narrowest_ = width;
    if (items_ == 0 || width > widest_) widest_ = width;
    ++items_;
  }
  return true;
}

// TRRCSP: one value specification from its "(" up to its ")", which is left
// current.
void Recode::specification() {
  // Records the label just emitted: first is set once, last moves on with each operation.
  auto emitted = [&] {
    if (spec_.first == 0) spec_.first = CMNTLC.LSTLAB;
    spec_.last = CMNTLC.LSTLAB;
  };
  auto after = [&](std::initializer_list<std::int32_t> classes) {
    return std::find(classes.begin(), classes.end(), spec_.previous) != classes.end();
  };
  const bool string_sources = narrowest_ > 0;
  next_token(w_, stream_);
  // Each pass checks the token twice before acting: first its place, against the previous token
  // and the side of "=", then its type against the sources. Only then is anything emitted.
  for (;;) {
    const std::int32_t cls = classify_spec_token();
    const bool first = spec_.previous == kStart;
    bool error = false;
    switch (cls) {
      case kLo:
        error = spec_.target_side || after({kLo, kStringClass, kElse});
        if (error) report(4641);
        break;
      case kHi:
        error = spec_.target_side || after({kHi, kStringClass, kElse, kConvert, kCopy});
        if (error) report(4642);
        break;
      case kSysmisClass:
        error = spec_.target_given || after({kSysmisClass, kStringClass, kElse, kConvert, kCopy});
        if (error) report(4643);
        break;
      case kNumberClass:
        error = spec_.target_given || after({kStringClass, kElse, kConvert, kCopy});
        if (error) report(4644);
        break;
      case kStringClass:
        error = spec_.target_given ||
                after({kLo, kHi, kSysmisClass, kNumberClass, kElse, kConvert, kCopy});
        if (error) report(4645);
        break;
      case kMissingClass:
        error = spec_.target_side || after({kMissingClass, kElse, kEquals, kConvert, kCopy});
        if (error) report(4646);
        break;
      case kElse:
        // ELSE must open its specification; the checks on the other classes keep further source
        // values from following it.
        error = !first;
        if (error) report(4647);
        break;
      case kEquals:
        error = first || after({kEquals, kConvert, kCopy});
        if (error) report(4648);
        break;
      case kConvert:
        error = !first;
        if (error) report(4649);
        break;
      case kCopy:
        // COPY is accepted only directly after "=", so it can never follow another target value.
        error = spec_.previous != kEquals;
        if (error) report(4650);
        break;
      case kClose:
        // The ")" is left current because state 5 of compile() expects to see it.
        if (!spec_.target_given) report(4651);
        return;
      case kStart:
        return report(4640);
      case kEnd:
        return report(4653);
      default:
        return report(4652);
    }
    if (error) return;
    // Types are compared on the source side only. After "=" either type may follow, so numeric
    // sources can be given string targets when INTO names string variables.
    if (!spec_.target_side) {
      if (string_sources && (cls == kLo || cls == kHi || cls == kSysmisClass || cls == kNumberClass))
        return report(4654);
      if (!string_sources && cls == kStringClass) return report(4655);
    }
    switch (cls) {
      case kMissingClass:
        emit(w_, Op::MISS);
        emitted();
        break;
      case kElse:
        emit(w_, Op::ELSE);
        emitted();
        break;
      case kEquals:
        spec_.target_side = true;
        break;
      case kConvert:
        // CONVERT stands for source and target together, without "=". It reads strings and gives
        // numbers, hence target type 0 and the demand for string sources.
        if (!string_sources) return report(4657);
        spec_.target_type = 0;
        spec_.target_given = spec_.convert = true;
        emit(w_, Op::CNVR);
        emitted();
        break;
      case kCopy:
        // The copied value is as wide as its source, so the narrowest width stands for the type: 0
        // for numeric sources, above 0 for strings.
        spec_.target_type = narrowest_;
        spec_.target_given = true;
        emit(w_, Op::COPY);
        emitted();
        break;
      default:
        // LO, HI, SYSMIS, a number or a string: a run of values, which
        // leaves the token it stopped at current.
        if (!values(spec_.target_side)) return;
        if (spec_.first == 0) spec_.first = CMNTLC.LSTLAB;
        spec_.last = CMNTLC.LSTLAB;
        // values() has already set previous and moved past its last value, so the two steps after
        // the switch must be skipped or a token would be lost.
        continue;
    }
    spec_.previous = cls;
    next_token(w_, stream_);
  }
}

// TRRCVL: a run of source values, or the one target value; false after an
// error.
bool Recode::values(bool target_side) {
  bool read_one = false;
  for (;;) {
    if (at_delimiter(kCloseCode) || at_delimiter(kEqualsCode) || name_begins("MIS")) return true;
    // A target is one value: in (1=2 3) the 3 is refused here.
    if (target_side && read_one) return report(4583), false;
    // The class is taken before the token is left, since it becomes previous for the order checks
    // in specification().
    const std::int32_t cls = classify_spec_token();
    const Value low = one_value(true);
    if (!low.ok) return false;
    spec_.previous = cls;
    read_one = true;
    next_token(w_, stream_);
    if (name_begins("THR")) {
      if (target_side) return report(4583), false;
      if (low.string) return report(4582), false;
      if (spec_.strings) return report(4580), false;
      next_token(w_, stream_);
      const std::int32_t high_class = classify_spec_token();
      const Value high = one_value(true);
      if (!high.ok) return false;
      if (high.string) return report(4581), false;
      // LO and HI have real numbers here, so the same comparison covers them. 5 THRU 1 gives 4584,
      // while equal bounds pass.
      if (low.number > high.number) return report(4584), false;
      emit(w_, Op::RNGC, {low.constant, high.constant});
      spec_.numbers = true;
      spec_.previous = high_class;
      next_token(w_, stream_);
    } else if (!low.string) {
      // The ban on mixing numbers and strings covers source values only; a target of the other
      // type is allowed.
      if (!target_side && spec_.strings) return report(4580), false;
      emit(w_, Op::SNGC, {low.constant});
      if (!target_side) spec_.numbers = true;
    } else {
      if (!target_side && spec_.numbers) return report(4581), false;
      if (!target_side) spec_.longest = std::max(spec_.longest, low.width);
      emit(w_, Op::SNGL, {low.constant});
      if (!target_side) spec_.strings = true;
    }
    if (spec_.first == 0) spec_.first = CMNTLC.LSTLAB;
    if (target_side) {
      spec_.target_given = true;
      // A number gives 0 and 'AB' gives 2. A string cannot give 0, because string_value() returns
      // at least one blank.
      spec_.target_type = low.string ? low.width : 0;
    }
  }
}

// TRRCVA: one value as a constant (BLANK is not allowed here).
Value Recode::one_value(bool strings_allowed) {
  Value v;
  if (at_number()) {
    v.number = CMNSYM.VALUE;
    v.constant = numeric_constant(w_, v.number);
  } else if (CMNSYM.TYPE == blocks::kString) {
    if (!strings_allowed) return report(4247), v;
    const std::string text = string_value();
    v.string = true;
    v.width = static_cast<std::int32_t>(text.size());
    v.constant = string_constant(w_, text);
  } else {
    switch (value_keyword(kValueWords)) {
      case 1:
        return report(4246), v;
      case 2:
      case 5:
        v.number = CMNMCH.HIGHST;
        break;
      case 3:
      case 6:
        v.number = CMNMCH.LOWEST;
        break;
      case 4:
        v.number = CMNGLB.SYSMIS;
        break;
      default:
        return report(4245), v;
    }
    v.constant = numeric_constant(w_, v.number);
  }
  // Testing the mark for zero works because compile() runs the specification through failed_in(),
  // which cleared it.
  v.ok = CMNTPM.CMDERR == 0;
  return v;
}

// TRRCIN: the INTO list up to "/" or the end; fills in the source items'
// targets in order.
void Recode::targets() {
  const bool string_targets = target_type_ > 0;
  for (;;) {
    if (at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
      continue;
    }
    if (at_delimiter(kSlashCode) || at_end()) {
      // Catches an INTO list that is too short; fill_target() reports the same number for one that
      // is too long.
      if (filled_ != items_) report(4672);
      return;
    }
    if (!at_name()) return report(4670);
    // The name is copied because reading on to see whether TO follows replaces the current token.
    const std::string first(token_text());
    next_token(w_, stream_);
    if (!at_reserved(kToCode)) {
      std::int32_t area = 0, n = 0;
      if (!target_name(first, area, n)) return;
      continue;
    }
    next_token(w_, stream_);
    if (!at_name() || token_text().size() > 8) return report(4673);
    const std::string last(token_text());
    const std::int32_t from = find_variable(w_, first);
    const std::int32_t from_area = CMNTLC.CURARE;
    const std::int32_t to = find_variable(w_, last);
    const std::int32_t to_area = CMNTLC.CURARE;
    if (CMNTPM.CMDERR != 0) return;
    // Both ends of a TO range are looked up before deciding: neither known makes new variables,
    // both known uses the existing range, and just one known is an error.
    if (from == 0 && to == 0) {
      if (string_targets) return report(4678);
      const command::NameRange range = command::check_name_range(false, first, last);
      if (range.result != 0) return report(range.result);
      std::int32_t dict = area_of(first) == kScratchArea ? CMNOBV.AREA[kScratchArea - 1] : CMNDIC.HANDLE;
      std::int32_t high = range.second, low = range.first, numpos = range.numpos, digits = range.digits, found = 0;
      DICSC2(&dict, range.root.data(), 8, &high, &low, &numpos, &digits, &found, cells(w_));
      // Checked before the loop, so a refused range has not created some of its variables already.
      if (found != 0) return report(4679);
      for (std::int32_t k = range.first; k <= range.second; ++k) {
        char joined[8];
        std::int32_t root_len = 8, number = k, pos = range.numpos, wanted = range.digits;
        JOIN(joined, range.root.data(), &root_len, &number, &pos, &wanted);
        // JOIN fills eight characters without a terminator, so the length is given explicitly and
        // the trailing blanks are cut off before the lookup.
        std::string name(joined, 8);
        name.erase(name.find_last_not_of(' ') + 1);
        std::int32_t area = 0, n = 0;
        if (!target_name(name, area, n)) return;
      }
    } else if (from == 0 || to == 0) {
      return report(4675);
    } else {
      if (from_area != to_area || to < from) return report(4676);
      if (from_area == kSystemArea) return report(4677);
      if (!examine(from_area, from, to)) return;
    }
    next_token(w_, stream_);
  }
}

// A single INTO name: an existing variable is examined, a new one made
// numeric with the default format. False after an error.
bool Recode::target_name(std::string_view name, std::int32_t& area, std::int32_t& n) {
  n = find_variable(w_, name);
  area = CMNTLC.CURARE;
  if (CMNTPM.CMDERR != 0) return false;
  if (n != 0) {
    if (area == kSystemArea) return report(4677), false;
    return examine(area, n, n);
  }
  // New variables are always numeric, so a string target needs a variable that already exists.
  if (target_type_ > 0) return report(4678), false;
  std::copy(std::begin(CMNSYS.DEFFMT), std::end(CMNSYS.DEFFMT), CMNTLC.NEWFMT);
  new_named_variable(w_, name, false);
  if (CMNTLC.RESULT == 0) return false;
  fill_target(CMNTLC.CURARE, CMNTLC.RESULT, 0);
  return CMNTPM.CMDERR == 0;
}

// Checks existing variables against the group's target type and stores them as targets. With
// target_type_ 3, a numeric variable fails with 4687, while a string of width 2 gives 4684 and is
// still stored. Continuation entries are passed over and use up no source item.
bool Recode::examine(std::int32_t area, std::int32_t first, std::int32_t last) {
  for (std::int32_t n = first; n <= last; ++n) {
    CMNTLC.CURARE = area;
    load_variable(w_, n);
    const std::int32_t width = CMNDIC.WIDTH;
    if (width < 0) continue;
    if (width == 0 && target_type_ > 0) return report(4687), false;
    if (width > 0 && target_type_ == 0) return report(4686), false;
    if (width > 0 && width < target_type_) report_compile_error(4684, 3, 2);
    fill_target(area, n, width);
    if (CMNTPM.CMDERR != 0) return false;
  }
  return true;
}

// Pairs targets with sources by order: the next target goes into the item at index filled_, so
// calls must follow the order of the INTO list.
void Recode::fill_target(std::int32_t area, std::int32_t n, std::int32_t width) {
  if (filled_ >= items_) return report(4672);
  if (filled_ < capacity_) {
    const std::int32_t item = w_.cell(positions_ + filled_);
    fix_operand(w_, item, 3, area);
    fix_operand(w_, item, 4, n);
    fix_operand(w_, item, 6, width);
  }
  ++filled_;
}

// TRRCSL: without INTO every source is its own target.
void Recode::sources_as_targets() {
  // CONVERT makes numbers out of string sources, which therefore cannot hold the result; INTO is
  // required.
  if (convert_) return report(4662);
  if (target_type_ > 0) {
    if (narrowest_ == 0) return report(4664);
    // A string target longer than the narrowest source only gives a message; the sources are still
    // used as targets.
    if (target_type_ > narrowest_) report_compile_error(4665, 1, 2);
  } else if (target_type_ == 0 && narrowest_ > 0) {
    return report(4666);
  }
  for (std::int32_t k = 0; k < std::min(items_, capacity_); ++k) {
    const std::int32_t item = w_.cell(positions_ + k);
    const std::int32_t opcode = w_.cell(item);
    // Makes sure that the saved position really holds a source item before its operands are
    // overwritten.
    if (opcode != code(Op::RCSN) && opcode != code(Op::RCSC)) return report(4660);
    const std::int32_t area = w_.cell(item + 1);
    // Only dictionary and scratch variables may be recoded in place; a source from another area
    // needs INTO.
    if (area != kDictionaryArea && area != kScratchArea) return report(4663);
    fix_operand(w_, item, 3, area);
    // The opcode is at item and operand k at item + k, so this copies operand 2 to 4, and the next
    // line copies the width from 5 to 6.
    fix_operand(w_, item, 4, w_.cell(item + 2));
    fix_operand(w_, item, 6, w_.cell(item + 5));
  }
}

}  // namespace

// A fresh object per call, so no group state passes from one RECODE command to the next.
void compile_recode(Workspace w, std::int32_t stream, std::int32_t) { Recode(w, stream).compile(); }

}  // namespace zevo::transform
