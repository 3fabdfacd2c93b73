// MODEL PROGRAM, DERIVATIVES, CONSTRAINED FUNCTIONS, TIME PROGRAM and CLEAR
// MODEL PROGRAMS. A model program keeps the compile state it began from in
// the model save area (CMNTLC) and holds TEMPORARY's dictionary copy, so
// that CLEAR MODEL PROGRAMS can give back every section, variable and
// vector made since, and the end of the next procedure restores the
// dictionary. The procedures find the parameters through CMNMDL.
#include "engine/transform/model_programs.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/case_selection.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/operations.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"

namespace zevo::transform {
namespace {

using blocks::CmnMdl;

constexpr std::int32_t kInsideInputProgram = 2;  // program state of CMNSYS
constexpr std::int32_t kConstraintSection = 8;
constexpr std::int32_t kParameterSection = 9;
constexpr std::int32_t kModelSection = 10;
constexpr std::int32_t kDerivativeSection = 11;

constexpr std::int32_t kParameterExists = 6245;  // + DIVART's code for a refused name
constexpr std::int32_t kValueWithoutName = 6252, kNotAParameter = 6253, kNoParameters = 6254,
                       kModelTwice = 6255, kModelWithoutVariables = 6256, kModelInStructure = 6257;
constexpr std::int32_t kTimeInModel = 6270, kTimeWithoutVariables = 6271, kTimeInStructure = 6272,
                       kTimeVariableExists = 6273, kTextAfterTime = 6274;

bool failed() { return CMNTPM.CMDERR != 0; }
bool structure_open() { return CMNTPM.CSTOP != 0 || CMNSYS.PSTATE == kInsideInputProgram; }

// The checks of a command, of which the last that fails is reported.
class Checks {
 public:
  void check(bool fails, std::int32_t number) {
    if (fails) number_ = number;
  }
  // Reports the failing check; true when there was one.
  bool report() const {
    if (number_ != 0) report_compile_error(number_, 3, 3);
    return number_ != 0;
  }

 private:
  std::int32_t number_ = 0;
};

// The state a model program begins from, with the dictionary copy's fields
// as they were. It goes into the model save area only when the command
// succeeds: a refused second model program leaves the save area of the one
// in force alone.
struct ModelStart {
  std::int32_t section, depth, deepest;
  SectionEnd init;
  std::int32_t areas[blocks::kDataAreas], vectors;
  std::int32_t copy, copy_active, copy_scratch;
};

ModelStart begin_model_program(Workspace w) {
  const std::int32_t init = blocks::kInitListSection - 1;
  ModelStart start{CMNTPM.CURSEC, CMNTPM.STKDEP, CMNOBV.MAXSTK,
                   {CMNOBV.CURBLK[init], CMNOBV.NEXTPS[init], CMNOBV.LABCNT[init], CMNOBV.CLEFT[init]},
                   {}, 0, CMNTPM.DICCPY, CMNSYS.NVLAST, CMNOBV.NSCRCP};
  note_dictionary_counts(w, start.areas, start.vectors);
  keep_dictionary_copy(w);
  return start;
}

// A failed MODEL PROGRAM or TIME PROGRAM: the variables it made go and the
// copy is as before. A model program that succeeded is in force, with its
// start in the model save area.
void end_model_command(Workspace w, const ModelStart& start) {
  if (CMNTPM.CMDERR != 0) {
    cut_dictionaries_back(w, start.areas, start.vectors);
    CMNTPM.DICCPY = start.copy;
    CMNSYS.NVLAST = start.copy_active;
    CMNOBV.NSCRCP = start.copy_scratch;
    return;
  }
  CMNTLC.MSSECT = start.section;
  CMNTLC.MSSTKD = start.depth;
  CMNTLC.MSMAXS = start.deepest;
  CMNTLC.MSIBLK = start.init.block;
  CMNTLC.MSINXT = start.init.next;
  CMNTLC.MSILAB = start.init.label;
  CMNTLC.MSILFT = start.init.left;
  std::copy(std::begin(start.areas), std::end(start.areas), CMNTLC.MSDICT);
  CMNTLC.MSVECN = start.vectors;
  CMNOBV.MODLON.set(true);
  CMNTPM.CURSEC = kModelSection;
}

// TRMDPR: the parameter list. Pass 0 checks the names and creates the
// parameters; pass 1 emits the start values into the Parameter section.
void read_parameters(Workspace w, std::int32_t stream, int pass) {
  enum { kAfterName = 1, kStart = 2 } state = kStart;
  std::int32_t parameter = 0, parameters = 0;
  for (next_token(w, stream); !at_end(); next_token(w, stream)) {
    if (at_name()) {
      state = kAfterName;
      ++parameters;
      const std::string_view name = token_text();
      if (pass == 1) {
        parameter = find_variable(w, name);
        continue;
      }
      const auto length = static_cast<std::int32_t>(name.size());
      const std::int32_t refused = DIVART(&length, name.data(), length);
      if (refused != 0) {
        fail_at_token(kParameterExists + refused);
      } else if (find_variable(w, name) != 0) {
        fail_at_token(kParameterExists);
      } else {
        new_numeric_variable(w);
      }
    } else if (at_number()) {
      if (state == kStart) {
        fail_at_token(kValueWithoutName);
        continue;
      }
      state = kStart;
      if (pass == 1) {
        SectionVisit visit(kParameterSection);
        emit(w, Op::LDDA, {kDictionaryArea, parameter});
        emit(w, Op::LDCN, {numeric_constant(w, CMNSYM.VALUE)});
        emit(w, Op::ASGN);
        if (CMNTPM.STKDEP + 2 > CMNOBV.MAXSTK) CMNOBV.MAXSTK = CMNTPM.STKDEP + 2;
      }
    } else if (!(at_delimiter(kOpenCode) || at_delimiter(kCloseCode) || at_delimiter(kEqualsCode))) {
      fail_at_token(kNotAParameter);
    }
  }
  if (parameters == 0) fail_at_token(kNoParameters);
}

// DERIVATIVES and CONSTRAINED FUNCTIONS: the messages from the text after
// the words on, the flag of CMNMDL they set and the section they switch to.
struct ModelPart {
  std::int32_t text_after, no_model, twice, in_structure;
  std::uint8_t CmnMdl::*given;
  std::int32_t section;
};

void compile_model_part(Workspace w, std::int32_t stream, const ModelPart& part) {
  next_token(w, stream);
  Checks checks;
  checks.check(!at_end(), part.text_after);
  checks.check(!CMNOBV.MODLON, part.no_model);
  checks.check(CMNMDL.*part.given != 0, part.twice);
  checks.check(structure_open(), part.in_structure);
  if (checks.report()) return;
  CMNMDL.*part.given = 1;
  CMNTPM.CURSEC = part.section;
}

}  // namespace

void compile_model_program(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t kept = area_entries(w, kDictionaryArea);
  Checks checks;
  checks.check(static_cast<bool>(CMNOBV.MODLON), kModelTwice);
  checks.check(kept == 0, kModelWithoutVariables);
  checks.check(structure_open(), kModelInStructure);
  checks.report();
  const ModelStart start = begin_model_program(w);
  read_parameters(w, stream, 0);
  if (!failed()) {
    return_to_token(w, stream, 1);
    read_parameters(w, stream, 1);
    CMNMDL = blocks::CmnMdl{};
    CMNMDL.FSTPAR = kept + 1;
    CMNMDL.LSTVAR = area_entries(w, kDictionaryArea);
  }
  end_model_command(w, start);
}

void compile_derivatives(Workspace w, std::int32_t stream, std::int32_t) {
  compile_model_part(w, stream, {6258, 6259, 6260, 6261, &CmnMdl::DERIVS, kDerivativeSection});
}

void compile_constrained_functions(Workspace w, std::int32_t stream, std::int32_t) {
  compile_model_part(w, stream, {6262, 6263, 6264, 6265, &CmnMdl::CONSTR, kConstraintSection});
}

void compile_time_program(Workspace w, std::int32_t stream, std::int32_t) {
  next_token(w, stream);
  const std::int32_t entries = area_entries(w, kDictionaryArea);
  Checks checks;
  checks.check(static_cast<bool>(CMNOBV.MODLON), kTimeInModel);
  checks.check(entries == 0, kTimeWithoutVariables);
  checks.check(structure_open(), kTimeInStructure);
  // The T_ of a time program in force is its own: the refusal is 6270.
  checks.check(!CMNOBV.MODLON && entries != 0 && find_variable(w, "T_") != 0, kTimeVariableExists);
  checks.check(!at_end(), kTextAfterTime);
  if (checks.report()) return;
  const ModelStart start = begin_model_program(w);
  new_named_variable(w, "T_", false);
  end_model_command(w, start);
}

void compile_clear_model_programs(Workspace w, std::int32_t, std::int32_t) {
  if (!CMNOBV.MODLON) return;
  const std::array<std::int32_t, 4> sections{kParameterSection, kModelSection, kDerivativeSection,
                                             kConstraintSection};
  free_sections(w, sections);
  cut_section_back(w, blocks::kInitListSection, {CMNTLC.MSIBLK, CMNTLC.MSINXT, CMNTLC.MSILAB, CMNTLC.MSILFT});
  CMNTPM.CURSEC = CMNTLC.MSSECT;
  CMNTPM.STKDEP = CMNTLC.MSSTKD;
  CMNOBV.MAXSTK = CMNTLC.MSMAXS;
  if (!CMNOBV.TEMPON) {
    CMNTPM.DICCPY = 0;
    CMNSYS.NVLAST = 0;
    CMNOBV.NSCRCP = 0;
  }
  cut_dictionaries_back(w, CMNTLC.MSDICT, CMNTLC.MSVECN);
  CMNMDL = blocks::CmnMdl{};
  CMNOBV.MODLON.set(false);
}

}  // namespace zevo::transform
