// DEFINE: the macro name and its parameter declarations, the instruction
// and constant writers every part of the compiler shares, and the storing
// of the finished definition; also the direct definition of a parameterless
// macro that procedure libraries ask for.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/command/tokenizer.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/definition_compiler.h"
#include "engine/macro/definition_listing.h"
#include "engine/macro/macro_code.h"
#include "engine/macro/macro_definitions.h"
#include "engine/memory/workspace_memory.h"
#include "zevo/dictionary.h"

namespace zevo::macro {
namespace {

// Compiles a definition from the command's tokens into workspace blocks and enters it in the chain
// of definitions. define() runs the stages in order: start() opens the record and definition mode,
// the name and parameters are read, the body is compiled, and store() finishes or discards the
// result. The stages share CMNMCD, which holds the record and the tails of its parameter, constant
// and code chains; intern() and emit() append to the last two. Most errors are reported and
// reading goes on, so the decision to keep the definition falls in store(). The direct definition
// builds the same record without any tokens.
constexpr std::int32_t kPositionalCode = 2;
constexpr std::int32_t kLetterClass = 2;
// Reported either when a block cannot be had or when store() cannot flatten the chains, never for
// both in one definition, because store() skips the flattening once NOROOM is set.
constexpr std::int32_t kNoRoom = 6833;
// Delimiter codes of the command tokenizer.
constexpr std::int32_t kEquals = 3, kSlash = 11, kOpen = 13, kClose = 14, kComma = 15;

// The cast keeps characters above 127 from becoming negative indexes where char is signed.
std::int32_t character_class(char ch) { return CMNCHT.CLASS[static_cast<unsigned char>(ch)]; }

// The option words of a parameter declaration, recognised by their first
// four characters (with the "!").
enum Option : std::int32_t { kNoOption, kNoExpand, kDefault, kTokens, kCharEnd, kEnclose, kCmdEnd };
// The order must match Option, because option_of_token() casts the index found here to the
// enumeration.
constexpr std::array<std::string_view, 7> kOptionWords = {
    "", "!NOEXPAN", "!DEFAULT", "!TOKENS", "!CHAREND", "!ENCLOSE", "!CMDEND"};

// Only four characters are compared, so !TOK alone already selects !TOKENS. A shorter token is
// padded with blanks and matches nothing. Two option words that agree in their first four
// characters could not be told apart.
Option option_of_token() {
  if (CMNSYM.TYPE != blocks::kMacroToken) return kNoOption;
  std::string head(token_text().substr(0, 4));
  head.resize(4, ' ');
  for (std::size_t o = 1; o < kOptionWords.size(); ++o)
    if (kOptionWords[o].substr(0, 4) == head) return static_cast<Option>(o);
  return kNoOption;
}

std::int32_t name_class(std::string_view name) {
  const auto length = static_cast<std::int32_t>(name.size());
  return DIVART(&length, name.data(), length);
}

}  // namespace

bool names_macro_keyword(std::string_view word, std::size_t n) {
  return command::equals_macro_keyword(word, n);
}

void DefinitionCompiler::error(std::int32_t number) { kernel::report_error(number, 3, 3); }
void DefinitionCompiler::warning(std::int32_t number) { kernel::report_error(number, 3, 2); }
bool DefinitionCompiler::command_failed() const { return static_cast<bool>(CMNGLB.ERRCMD); }

// The first failure sets NOROOM, and from then on this returns 0 without another try, so the
// message appears once however many blocks are still asked for. Callers have to take 0 as "nothing
// was written".
std::int32_t DefinitionCompiler::new_block_or_fail(std::int32_t kind, std::int32_t size) {
  if (CMNMCD.NOROOM) return 0;
  const std::int32_t block = new_block(w_, kind, size);
  if (block == 0) {
    error(kNoRoom);
    CMNMCD.NOROOM.set(true);
  }
  return block;
}

// Returns the constant's offset in the pool, counted from 1, or 0 without room. A text already
// interned gives its old offset, so equal constants share one entry.
std::int32_t DefinitionCompiler::intern(std::string_view text) {
  std::string key(text);
  if (const auto found = constants_.find(key); found != constants_.end()) return found->second;
  const auto length = static_cast<std::int32_t>(text.size());
  // One cell for the length and one for every four characters, rounded up: 10 characters take 1 +
  // 3 = 4 cells. The block has four header cells besides, 8 in all.
  const std::int32_t entry = 1 + (length + 3) / 4;
  const std::int32_t block = new_block_or_fail(kPoolBlock, entry + 4);
  if (block == 0) return 0;
  set(block, kFillCell, entry + 4);
  set(block, 5, length);
  set_cell_text(w_, block, 6, text, entry - 1);
  // No tail yet means this is the first constant, which hangs from the record; later ones are
  // linked behind the tail.
  if (CMNMCD.STRTL == 0)
    set(CMNMCD.DEFN, definition::kPool, block);
  else
    set(CMNMCD.STRTL, kLinkCell, block);
  CMNMCD.STRTL = block;
  // Offsets count pool cells only, without the block headers, as if the entries lay end to end.
  // With a first entry of 4 cells, it gets offset 1 and the second gets offset 5.
  const std::int32_t offset = definition_cell(definition::kPoolSize) + 1;
  set(CMNMCD.DEFN, definition::kPoolSize, offset - 1 + entry);
  constants_.emplace(std::move(key), offset);
  return offset;
}

// Appends one instruction and returns the workspace index of its opcode cell, or 0 if nothing was
// written. LSTCEL keeps that index, while LSTADR keeps the address within the code, counted from
// 1: after a first instruction of 3 cells the next one has address 4.
std::int32_t DefinitionCompiler::emit(std::int32_t opcode, std::initializer_list<std::int32_t> operands) {
  CMNMCD.OPCODE = opcode;
  // Clearing first means an operand the caller leaves out is written as 0 and not as a leftover of
  // the previous instruction.
  std::fill(std::begin(CMNMCD.OPND), std::end(CMNMCD.OPND), 0);
  std::copy_n(operands.begin(), std::min<std::size_t>(operands.size(), blocks::kMacroOperands), CMNMCD.OPND);
  std::int32_t length = 2;
  if (opcode >= 1 && opcode <= kLastOpcode && kOpcodes[static_cast<std::size_t>(opcode)].length > 0)
    length = kOpcodes[static_cast<std::size_t>(opcode)].length;
  else
    error(6867);
  if (CMNMCD.NOROOM || CMNMCD.DEFN == 0) return 0;
  // An instruction is never split over two blocks: if the rest of the tail block is too short, a
  // new block is begun and the rest stays unused.
  if (CMNMCD.CODTL == 0 || kCodeBlockCells - cell(CMNMCD.CODTL, kFillCell) < length) {
    const std::int32_t block = new_block_or_fail(kCodeBlock, kCodeBlockCells);
    if (block == 0) return 0;
    set(block, kFillCell, 4);
    if (CMNMCD.CODTL == 0)
      set(CMNMCD.DEFN, definition::kCode, block);
    else
      set(CMNMCD.CODTL, kLinkCell, block);
    CMNMCD.CODTL = block;
  }
  const std::int32_t fill = cell(CMNMCD.CODTL, kFillCell);
  // The fill counts the used cells including the four header cells, and cells are numbered from 1,
  // so the index of the block plus the fill is the first free cell.
  const std::int32_t at = CMNMCD.CODTL + fill;
  w_.set_cell(at, CMNMCD.OPCODE);
  w_.set_cell(at + 1, length);
  for (std::int32_t i = 0; i < length - 2; ++i) w_.set_cell(at + 2 + i, CMNMCD.OPND[i]);
  CMNMCD.LSTCEL = at;
  const std::int32_t code_length = definition_cell(definition::kCodeLength);
  CMNMCD.LSTADR = code_length + 1;
  set(CMNMCD.DEFN, definition::kCodeLength, code_length + length);
  set(CMNMCD.CODTL, kFillCell, fill + length);
  return at;
}

void DefinitionCompiler::start() {
  // Must come first: a NOROOM or a chain tail left from the previous definition would refuse the
  // new record or link into old blocks.
  CMNMCD = {};
  // Saved before expansion is switched off, so that leave_definition_mode() can put back the state
  // that was in force.
  CMNMCD.SAVEXP.set(static_cast<bool>(CMNSTK.MEXPND));
  CMNSTK.MEXPND.set(false);
  CMNSTK.MACTOK.set(true);
  CMNMCS.DEFOPN.set(true);
  CMNMCD.FIRST.set(true);
  CMNMCD.DEFN = new_block_or_fail(kDefinitionBlock, kRecordCells);
  if (CMNMCD.DEFN != 0) set_record_name(w_, CMNMCD.DEFN, definition::kName, "");
}

// Accepts a plain name of class 0, or a macro token whose second character is a letter, which has
// no code of its own and fits in kNameLength. The size test stands before the look at text[1].
bool DefinitionCompiler::check_definition_name() {
  const std::string_view text = token_text();
  if (CMNSYM.TYPE == blocks::kName) {
    if (name_class(text) == 0) return true;
    error(6803);
    return false;
  }
  if (CMNSYM.TYPE == blocks::kMacroToken) {
    if (text.size() >= 2 && character_class(text[1]) == kLetterClass && CMNSYM.CODE == 0 &&
        text.size() <= static_cast<std::size_t>(kNameLength))
      return true;
    error(6864);
    return false;
  }
  error(6802);
  return false;
}

void DefinitionCompiler::read_name_and_parameters() {
  next();
  if (check_definition_name()) {
    const std::string name = padded_name(token_text());
    if (CMNMCD.DEFN != 0) set_record_name(w_, CMNMCD.DEFN, definition::kName, name);
    // An existing definition of the same name draws only a warning here, whereas
    // define_parameterless_macro() refuses it with 6881.
    if (find_definition(w_, name) != 0) warning(6804);
  }
  next();
  if (!at_delimiter(kOpen)) {
    error(6807);
    return;
  }
  // The loop also stops at ENDRD, so a definition that ends inside its parameter list leads to
  // error 6808 and not to endless reading.
  next();
  while (!at_delimiter(kClose) && !CMNMCD.ENDRD) read_parameter();
  if (!at_delimiter(kClose)) error(6808);
  next();
}

// Looks at keyword parameters only; the positional ones carry made-up names such as "!1" and are
// passed over. Names are compared in padded form, and 0 means not found.
std::int32_t DefinitionCompiler::find_parameter(std::string_view name) const {
  if (CMNMCD.DEFN == 0) return 0;
  const std::string wanted = padded_name(name);
  for (std::int32_t e = definition_cell(definition::kParameters); e != 0; e = cell(e, kLinkCell))
    if (cell(e, parameter::kClass) != parameter::kPositional &&
        record_name(w_, e, parameter::kName) == wanted)
      return e;
  return 0;
}

// Reads one declaration: first the name, then the options. Without an entry the whole declaration
// is still parsed, so that its errors are reported and the tokens are used up.
void DefinitionCompiler::read_parameter() {
  std::int32_t entry = CMNMCD.DEFN != 0 && !CMNMCD.NOROOM ? new_block(w_, kParameterBlock, kRecordCells) : 0;
  if (entry == 0) error(6809);
  else set(entry, parameter::kExpand, 1);
  // Stays false when the name is refused; the options are then still checked, and the entry is
  // freed at the end because no chain holds it.
  bool linked = false;
  const std::int32_t d = CMNMCD.DEFN;
  if (at_macro_word(kPositionalCode)) {
    if (entry != 0) {
      // After the last positional entry, ahead of any keyword parameter.
      std::int32_t after = 0;
      // Positional parameters stay together at the front in order of declaration. If a keyword
      // parameter A came first, a positional one is put ahead of it and the chain reads !1, A.
      for (std::int32_t e = definition_cell(definition::kParameters); e != 0; e = cell(e, kLinkCell))
        if (cell(e, parameter::kClass) == parameter::kPositional) after = e;
      const std::int32_t next_entry = after ? cell(after, kLinkCell) : definition_cell(definition::kParameters);
      set(entry, kLinkCell, next_entry);
      if (after) set(after, kLinkCell, entry);
      else set(d, definition::kParameters, entry);
      // The tail moves only if the new entry is last; with a keyword parameter behind it, that one
      // remains the tail.
      if (next_entry == 0) CMNMCD.PARTL = entry;
      const std::int32_t count = definition_cell(definition::kPositionals) + 1;
      set(d, definition::kPositionals, count);
      set(entry, parameter::kClass, parameter::kPositional);
      set(entry, parameter::kNumber, count);
      set_record_name(w_, entry, parameter::kName, "!" + std::to_string(count));
      linked = true;
    }
  } else if (CMNSYM.TYPE != blocks::kName) {
    error(6811);
  } else if (names_macro_keyword(token_text(), 7)) {
    error(6810);
  } else {
    if (token_text().size() > 7) warning(6813);
    // With the "!" the name has at most 8 characters, so THRESHOLD becomes !THRESHO. The search
    // for a duplicate uses the shortened name, and THRESHOUT would therefore clash with it.
    const std::string name = "!" + std::string(token_text().substr(0, 7));
    if (find_parameter(name) != 0) {
      error(6812);
    } else if (entry != 0) {
      if (CMNMCD.PARTL == 0) set(d, definition::kParameters, entry);
      else set(CMNMCD.PARTL, kLinkCell, entry);
      CMNMCD.PARTL = entry;
      const std::int32_t count = definition_cell(definition::kKeywords) + 1;
      set(d, definition::kKeywords, count);
      set(entry, parameter::kClass, parameter::kKeyword);
      set(entry, parameter::kNumber, count);
      set_record_name(w_, entry, parameter::kName, name);
      linked = true;
    }
  }
  next();
  if (at_delimiter(kEquals)) next();

  // The option automaton: state by token class, as the declaration rules go.
  std::array<bool, 7> given{};
  // Set once an option has settled where the argument ends; each declaration needs exactly one
  // such option.
  bool delimited = false;
  Option option = kNoOption;
  auto store_cell = [&](std::int32_t c, std::int32_t v) {
    if (entry != 0) set(entry, c, v);
  };
  // The states: 1 awaits an option or the end of the declaration, 2 the opening parenthesis, 3 the
  // default text, 4 the token count, 5 the opening character, 6 the closing character, 7 the
  // closing parenthesis, and 8 skips ahead after an error.
  int state = 1;
  bool done = false;
  while (!done && CMNSYM.TYPE != blocks::kEndOfCommand && !CMNMCD.ENDRD) {
    const Option word = option_of_token();
    int cls = 8;
    if (word != kNoOption) cls = 1;
    else if (at_delimiter(kOpen)) cls = 2;
    else if (at_delimiter(kComma)) cls = 3;
    else if (at_delimiter(kClose)) cls = 4;
    else if (at_delimiter(kSlash)) cls = 5;
    else if (CMNSYM.TYPE == blocks::kString || CMNSYM.TYPE == blocks::kMacroToken) cls = 7;
    // The offending token is not read past, so recovery sees it too and can resume at once if it
    // is an option word or a slash.
    auto fail = [&](std::int32_t number) {
      error(number);
      state = 8;
    };
    // State 3 is excepted because there a comma is itself the default value.
    if (cls == 3 && state != 3) {
      next();  // a comma between options or values is skipped
      continue;
    }
    switch (state) {
      case 1:
        if (cls == 1) {
          // The options from kTokens on in the enumeration are the ones that delimit the argument,
          // so their order there matters.
          if (given[static_cast<std::size_t>(word)]) error(6814);
          else if (word >= kTokens && delimited) error(6815);
          given[static_cast<std::size_t>(word)] = true;
          if (word == kNoExpand) {
            store_cell(parameter::kExpand, 0);
          } else if (word == kCmdEnd) {
            store_cell(parameter::kDelimiting, 4);
            delimited = true;
          } else {
            option = word;
            state = 2;
          }
          next();
        } else if (cls == 4 || cls == 5) {
          // The token is left in place: the slash is read past below, the parenthesis by
          // read_name_and_parameters().
          done = true;
        } else {
          fail(6819);
        }
        break;
      case 2:
        if (cls == 2) {
          // !CHAREND has no opening character and goes straight to state 6, sharing the closing
          // step with !ENCLOSE.
          state = option == kDefault ? 3 : option == kTokens ? 4 : option == kEnclose ? 5 : 6;
          next();
        } else {
          fail(6820);
        }
        break;
      case 3:
        if (cls == 4) {
          // The parenthesis is not consumed, since state 7 expects to find it.
          error(6877);
          state = 7;
        } else {
          const std::int32_t offset = intern(token_text());
          store_cell(parameter::kDefault, offset);
          if (CMNSYM.TYPE == blocks::kMacroToken) warning(6824);
          state = 7;
          next();
        }
        break;
      case 4:
        if (cls == 8) {
          const double value = CMNSYM.VALUE;
          // The value is a double, so it is checked to be whole, positive and within 32 bits
          // before the cast; 2.5 and 0 both give 6816.
          if (CMNSYM.TYPE != blocks::kNumber || value <= 0.0 || value != std::floor(value) ||
              value > 2147483647.0) {
            error(6816);
          } else {
            store_cell(parameter::kTokens, static_cast<std::int32_t>(value));
            // The delimiting codes are 1 for !TOKENS, 2 for !CHAREND, 3 for !ENCLOSE and 4 for
            // !CMDEND.
            store_cell(parameter::kDelimiting, 1);
            delimited = true;
          }
          state = 7;
          next();
        } else {
          fail(6821);
        }
        break;
      case 5:
      case 6:
        if (cls == 7) {
          const bool one = CMNSYM.LENGTH == 1;
          const std::int32_t ch = one ? static_cast<unsigned char>(CMASYM.TEXT[0]) : 0;
          if (state == 5) {
            if (!one) error(6817);
            else store_cell(parameter::kOpening, ch);
            // Moves on even after a bad opening character, so that the closing one is checked as
            // well.
            state = 6;
          } else {
            if (!one) {
              error(6818);
            } else {
              store_cell(parameter::kClosing, ch);
              store_cell(parameter::kDelimiting, option == kEnclose ? 3 : 2);
              delimited = true;
            }
            state = 7;
          }
          next();
        } else {
          fail(6868);
        }
        break;
      case 7:
        if (cls == 4) {
          state = 1;
          next();
        } else {
          fail(6822);
        }
        break;
      default:  // recovery
        // The option word is not consumed, because state 1 has to handle it.
        if (cls == 1) state = 1;
        else if (cls == 4) { state = 1; next(); }
        else if (cls == 5) done = true;
        else next();
        break;
    }
  }
  if (!delimited) error(6823);
  if (at_delimiter(kSlash)) next();
  if (entry != 0 && !linked) free_block(w_, entry);
}

void DefinitionCompiler::store() {
  while (!CMNMCD.ENDRD) next();
  command::delete_stream(raw_, CMNMCD.STREAM);
  // What a compilation stopped for want of room leaves open is freed too.
  free_chain(w_, CMNMCD.OPRSTK);
  free_chain(w_, CMNMCD.OPNSTK);
  free_control_stack();
  const std::int32_t d = CMNMCD.DEFN;
  // Any error in the command is enough to drop the whole definition.
  bool failed = command_failed() || CMNMCD.NOROOM;
  if (d != 0 && !failed) {
    std::int32_t pool = cell(d, definition::kPool), code = cell(d, definition::kCode);
    std::vector<std::int32_t> chains;
    // The new pool is entered in the record before the code is tried, so the record is up to date
    // for free_definition() if the code then fails. The collected blocks are freed only after both
    // attempts.
    if (flatten_chain(w_, pool, cell(d, definition::kPoolSize), kPoolBlock, chains)) {
      set(d, definition::kPool, pool);
      if (flatten_chain(w_, code, cell(d, definition::kCodeLength), kCodeBlock, chains))
        set(d, definition::kCode, code);
      else
        failed = true;
    } else {
      failed = true;
    }
    free_blocks(w_, std::move(chains));
    if (failed) error(kNoRoom);
  }
  // Has to precede the next step, which may free the record; a failed definition is therefore
  // listed too.
  if (CMNMAC.MCODE && d != 0) list_definition(w_, d);
  if (d != 0) {
    if (failed) free_definition(w_, d);
    else insert_definition(w_, d);
  }
  CMNMCD.DEFN = 0;
  // Done before the rest of the command is read, so that those tokens are no longer read in
  // definition mode.
  leave_definition_mode();
  if (!CMNMCD.CMDEND) {
    // The command that held !ENDDEFINE was cut there: its rest is read and
    // passed over.
    bool first = true;
    for (command::next_token(false); CMNSYM.TYPE != blocks::kEndOfCommand; command::next_token(false)) {
      // Warns at the first leftover token only, and not at all if the command has already failed.
      if (first && !command_failed()) warning(6870);
      first = false;
    }
  }
}

void DefinitionCompiler::define() {
  start();
  try {
    if (!command_failed()) {
      read_name_and_parameters();
      if (!CMNMCD.NOROOM) compile_body();
    }
  } catch (...) {
    // The job loop's recovery (an interrupt while the definition is read,
    // the end of the job): nothing of the definition stays, and the readers
    // leave definition mode.
    abandon();
    throw;
  }
  // Runs even when the command had failed before the start, because the definition's text must
  // still be read to its end.
  store();
}

// Frees what store() would free but reads no further tokens and enters nothing in the chain.
void DefinitionCompiler::abandon() {
  command::delete_stream(raw_, CMNMCD.STREAM);
  free_chain(w_, CMNMCD.OPRSTK);
  free_chain(w_, CMNMCD.OPNSTK);
  free_control_stack();
  free_definition(w_, CMNMCD.DEFN);
  CMNMCD.DEFN = 0;
  leave_definition_mode();
}

void DefinitionCompiler::leave_definition_mode() {
  CMNSTK.MACTOK.set(false);
  CMNMCS.DEFOPN.set(false);
  CMNSTK.MEXPND.set(static_cast<bool>(CMNMCD.SAVEXP));
}

void define_macro(std::int32_t* w) { DefinitionCompiler(w).define(); }

// Returns 0 or a status and reports no error itself. All name checks come before the first block
// is taken, so a refused name leaves the workspace unchanged.
std::int32_t define_parameterless_macro(std::int32_t* raw, std::string_view name, std::string_view text) {
  Workspace w(raw);
  const std::string_view given = name.substr(0, std::min<std::size_t>(name.size(), kNameLength));
  // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which yields
  // an empty view.
  const std::string_view significant = given.substr(0, given.find_last_not_of(' ') + 1);
  if (significant.empty() || significant[0] != '!') {
    if (name_class(significant) != 0) return 6880;
  } else {
    const std::string_view rest = significant.substr(1);
    if (command::macro_keyword_code(rest) != 0) return 6878;
    const std::int32_t cls = name_class(rest);
    if (cls != 0 && cls != 5) return 6879;
  }
  const std::string padded = padded_name(significant);
  if (find_definition(w, padded) != 0) return 6881;

  const auto length = static_cast<std::int32_t>(text.size());
  // The same layout as in intern(): a text of 10 characters needs 3 cells and a length cell, 4
  // together.
  const std::int32_t pool_size = (length + 3) / 4 + 1;
  const std::int32_t code_length = kOpcodes[kLoadConstant].length + kOpcodes[kFinish].length;
  // Each block is asked for only if the one before it was had, so a zero code block covers all
  // three failures.
  const std::int32_t d = new_block(w, kDefinitionBlock, kRecordCells);
  const std::int32_t pool = d ? new_block(w, kPoolBlock, pool_size + 4) : 0;
  const std::int32_t code = pool ? new_block(w, kCodeBlock, code_length + 4) : 0;
  if (code == 0) {
    free_block(w, pool);
    free_block(w, d);
    return 6882;
  }
  // Cells are numbered from 1, so cell 1 lies at the block's own index.
  auto put = [&](std::int32_t block, std::int32_t c, std::int32_t v) { w.set_cell(block + c - 1, v); };
  put(pool, kFillCell, pool_size + 4);
  put(pool, 5, length);
  set_cell_text(w, pool, 6, text, pool_size - 1);
  put(code, kFillCell, code_length + 4);
  // The whole body: load the constant at pool offset 1, the only one, then finish. That makes 3 +
  // 2 = 5 cells, written from cell 5 behind the header.
  const std::array<std::int32_t, 5> instructions = {kLoadConstant, kOpcodes[kLoadConstant].length, 1,
                                                    kFinish, kOpcodes[kFinish].length};
  for (std::size_t i = 0; i < instructions.size(); ++i)
    put(code, 5 + static_cast<std::int32_t>(i), instructions[i]);
  put(d, definition::kCode, code);
  put(d, definition::kPool, pool);
  put(d, definition::kPoolSize, pool_size);
  put(d, definition::kCodeLength, code_length);
  set_record_name(w, d, definition::kName, padded);
  // Comes last, so the chain receives the record only when it is completely filled.
  insert_definition(w, d);
  return 0;
}

// In these records the parameters cell leads to one table of kRecordCells for each entry, not to a
// chain, so it is released in one piece. The caller's variable is set to 0, and a second call then
// does nothing.
void release_expansion_definition(std::int32_t* raw, std::int32_t& record) {
  Workspace w(raw);
  if (record <= 0) return;
  const std::int32_t table = w.cell(record + definition::kParameters - 1);
  const std::int32_t entries = w.cell(record + definition::kPositionals - 1);
  if (table > 0 && entries > 0) memory::release(w, table, 4, 4, kRecordCells * entries);
  free_block(w, record);
  record = 0;
}

}  // namespace zevo::macro
