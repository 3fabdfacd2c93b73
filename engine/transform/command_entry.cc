// Command entry: the table of the 56 transformation command codes with their
// flags and compilers, TRNSFM, TRDSPT and TRCHKE. A compiler is added by
// putting its function into its code's row below.
#include "engine/transform/command_entry.h"

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_seams.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/transform/assignment_commands.h"
#include "engine/transform/case_selection.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_seams.h"
#include "engine/transform/control_commands.h"
#include "engine/transform/data_list.h"
#include "engine/transform/do_repeat.h"
#include "engine/transform/print_commands.h"
#include "engine/transform/input_program.h"
#include "engine/transform/model_programs.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "engine/transform/reformat_command.h"
#include "engine/transform/token_access.h"
#include "engine/transform/value_list_commands.h"
#include "engine/transform/value_label_commands.h"
#include "engine/transform/variable_definitions.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kEndRepeatAtDispatcher = 4540;
constexpr std::int32_t kNoActiveFile = 1;        // program states of CMNSYS
constexpr std::int32_t kInsideInputProgram = 2;

// Row: stack, list, repeat, card, date, mode, compiler.
constexpr CommandCode row(int stack, int list, int repeat, int card, int date, std::int32_t mode = 0,
                          CommandCompiler compiler = nullptr) {
  return CommandCode{stack != 0, list != 0, repeat != 0, card != 0, date != 0, mode, compiler};
}

const std::array<CommandCode, kCommandCodes> kCommandTable = {
    row(1, 1, 0, 0, 0, 0, compile_end_input_program),  //  1 END INPUT PROGRAM
    row(1, 1, 0, 0, 0, 0, compile_clear_model_programs),  //  2 CLEAR MODEL PROGRAMS, CLEAR TIME PROGRAMS (and "_" forms)
    row(1, 1, 1, 1, 0, 0, compile_break),  //  3 BREAK
    row(1, 0, 1, 1, 1, 0, compile_compute),  //  4 COMPUTE
    row(1, 1, 1, 1, 1, 0, compile_count),  //  5 COUNT
    row(1, 1, 1, 1, 1, 0, compile_data_list),  //  6 DATA LIST
    row(1, 0, 1, 1, 0, 0, compile_do_if),  //  7 DO IF
    row(1, 1, 0, 1, 0, 0, compile_do_repeat),  //  8 DO REPEAT
    row(1, 1, 1, 1, 0, 0, compile_else),  //  9 ELSE
    row(1, 0, 1, 1, 0, 0, compile_else_if),  // 10 ELSE IF
    row(1, 1, 1, 1, 0, 0, compile_end_case),  // 11 END CASE
    row(1, 1, 1, 1, 0, 0, compile_end_if),  // 12 END IF
    row(1, 0, 1, 1, 0, 0, compile_end_loop),  // 13 END LOOP
    row(1, 1, 1, 0, 0),     // 14 END REPEAT: the collector takes it; 4540 here
    row(1, 1, 1, 1, 1, 0, compile_file_type),  // 15 FILE TYPE
    row(1, 0, 1, 1, 1, 0, compile_if),  // 16 IF
    row(1, 1, 1, 0, 0, 0, compile_filter),  // 17 FILTER
    row(1, 1, 1, 0, 0, 0, compile_leave),  // 18 LEAVE
    row(1, 1, 1, 1, 0, 0, compile_record_type),  // 19 RECORD TYPE
    row(1, 0, 1, 1, 1, 0, compile_loop),  // 20 LOOP
    row(1, 1, 1, 0, 0, 0, compile_missing_values),  // 21 MISSING VALUES
    row(1, 1, 0, 0, 0, 0, compile_n_of_cases),  // 22 N OF CASES
    row(1, 0, 1, 1, 0, 1, compile_print),  // 23 PRINT
    row(1, 1, 1, 0, 0, 2, compile_formats),  // 24 PRINT FORMATS
    row(1, 1, 1, 1, 1, 0, compile_recode),  // 25 RECODE
    row(1, 1, 1, 1, 1, 0, compile_repeating_data),  // 26 REPEATING DATA
    row(1, 0, 1, 1, 1, 0, compile_reread),  // 27 REREAD
    row(1, 1, 0, 1, 0, 0, compile_sample),  // 28 SAMPLE
    row(1, 0, 0, 0, 0, 0, compile_logical_check),  // 29 _LOGICAL
    row(1, 0, 1, 1, 0, 0, compile_select_if),  // 30 SELECT IF
    row(1, 1, 0, 0, 0, 0, compile_temporary),  // 31 TEMPORARY
    row(0, 1, 0, 0, 0, 0, compile_variable_labels),  // 32 VARIABLE LABELS: reads the raw command text
    row(0, 1, 0, 0, 0, 0, compile_value_labels),  // 33 VALUE LABELS: likewise
    row(1, 1, 1, 0, 0, 0, compile_vector),  // 34 VECTOR
    row(1, 1, 0, 0, 0, 0, compile_weight),  // 35 WEIGHT
    row(1, 1, 1, 0, 1, 0, compile_string),  // 36 STRING
    row(1, 1, 0, 0, 0, 0, compile_split_file),  // 37 SPLIT FILE
    row(1, 1, 0, 1, 0, 0, compile_end_file_type),  // 38 END FILE TYPE
    row(1, 1, 1, 0, 0, 3, compile_formats),  // 39 FORMATS
    row(1, 0, 0, 0, 0, 0, compile_if),  // 40 _IF
    row(1, 1, 1, 0, 1, 0, compile_numeric),  // 41 NUMERIC
    row(1, 1, 1, 1, 0, 0, compile_end_file),  // 42 END FILE
    row(1, 0, 1, 1, 0, 3, compile_print),  // 43 PRINT EJECT
    row(1, 0, 1, 1, 0, 0, compile_print_space),  // 44 PRINT SPACE
    row(1, 0, 1, 1, 0, 2, compile_print),  // 45 WRITE
    row(1, 1, 1, 1, 0, 0, compile_reformat),  // 46 REFORMAT
    row(1, 1, 1, 0, 0, 4, compile_formats),  // 47 WRITE FORMATS
    row(1, 0, 0, 0, 0, 0, compile_compute),  // 48 _COMPUTE
    row(1, 1, 0, 0, 0, 0, compile_input_program),  // 49 INPUT PROGRAM
    row(0, 1, 0, 0, 0, 0, compile_add_value_labels),  // 50 ADD VALUE LABELS: reads the raw command text
    row(1, 1, 1, 1, 0, 0, compile_point),  // 51 POINT
    row(1, 1, 1, 1, 1, 0, compile_keyed_data_list),  // 52 KEYED DATA LIST
    row(1, 1, 0, 0, 0, 0, compile_model_program),  // 53 MODEL PROGRAM, MODEL PARAMETER (and "_" forms)
    row(1, 1, 0, 0, 0, 0, compile_derivatives),  // 54 DERIVATIVES
    row(1, 1, 0, 0, 0, 0, compile_constrained_functions),  // 55 CONSTRAINED FUNCTIONS
    row(1, 1, 0, 0, 0, 0, compile_time_program),  // 56 TIME PROGRAM, _TIME PROGRAM
};

void run_compiler(Workspace w, const CommandCode& command, std::int32_t stream) {
  if (command.compiler != nullptr)
    command.compiler(w, stream, command.mode);
  else
    seam::command_not_built(w, stream, command.mode);
}

}  // namespace

const std::array<CommandCode, kCommandCodes>& command_codes() { return kCommandTable; }

bool editor_issued(std::int32_t code) { return code == 29 || code == 40 || code == 48; }

void compile_transformation(Workspace w) {
  CMNOBV.AREA[0] = CMNDIC.HANDLE;
  const std::int32_t code = CMNSYS.TRCODE;
  if (code < 1 || code > kCommandCodes) {
    report_compile_error(kInternalInconsistency, 1, 5);
    return;
  }
  const CommandCode& command = kCommandTable[static_cast<std::size_t>(code - 1)];
  const std::int32_t line = CMNSYS.LINENO;
  std::int32_t* const ws = cells(w);
  std::int32_t stream = 0;
  std::int32_t result = 0;
  if (command.stack) {
    std::uint8_t list = command.list ? 1 : 0, fail = 0;
    SSTACK(ws, &stream, &list, &fail);
    if (fail != 0 || stream == 0) {
      result = kCommandNotStored;
    } else {
      std::int32_t first = 1;
      SSETPT(ws, &stream, &first);
    }
  }
  if (result == 0) {
    if (CMNTPM.DRCOLL != 0) {
      // The collector keeps the stream.
      collect_repeated_command(w, stream, command.stack, command.repeat);
      return;
    }
    if (code == kEndRepeat)
      result = kEndRepeatAlone;
    else
      dispatch(w, code, stream, line);
  }
  if (stream != 0) SSDELS(ws, &stream);
  if (result != 0) report_compile_error(result, 2, 3);
}

void dispatch(Workspace w, std::int32_t code, std::int32_t stream, std::int32_t line) {
  CMNTPM.CMDERR = 0;
  CMNTPM.EDITOR = editor_issued(code) ? 1 : 0;
  CMNTLC.CMDLIN = line;
  CMNTLC.CMDCOD = code;
  const bool editor = CMNTPM.EDITOR != 0;
  const bool interactive = static_cast<bool>(CMNGLB.EDMODE);
  // Taken in batch too: a command whose program does not fit is taken back
  // in any mode.
  take_snapshot(w);
  // A code outside the table goes to the END INPUT PROGRAM compiler.
  const std::int32_t row_code = code >= 1 && code <= kCommandCodes ? code : kEndInputProgram;
  const CommandCode& command = kCommandTable[static_cast<std::size_t>(row_code - 1)];
  if (command.card) emit(w, Op::CARD, {line, code});
  if (code == kEndRepeat)
    report_compile_error(kEndRepeatAtDispatcher, 2, 3);
  else
    run_compiler(w, command, stream);
  if (editor || (interactive && CMNTPM.CMDERR != 0) || CMNTPM.CMDERR == kFailedForRoom) {
    roll_back(w);
    if (code == kFileType || code == kInputProgram) CMNSYS.PSTATE = kNoActiveFile;
    if (code == kEndInputProgram || code == kEndFileType) CMNSYS.PSTATE = kInsideInputProgram;
  }
  if (CMNTPM.CMDERR == 0 && command.date) kernel::check_date_definition(cells(w));
  CMNTPM.CMDERR = 0;
}

std::int32_t check_open_structures() {
  // An open input program counts as an open structure.
  if (CMNTPM.CSTOP != 0 || CMNSYS.PSTATE == kInsideInputProgram) return 4095;
  // A data definition that named no variable made no dictionary: there is
  // no active file to read either.
  if (CMNSYS.PSTATE == kNoActiveFile || (CMNSYS.DATDEF && CMNDIC.HANDLE == 0)) return 4096;
  if (CMNTPM.DRCOLL != 0) return 4097;
  return 0;
}

namespace {

// END REPEAT runs the commands it generates through the dispatcher.
const bool kRepeatDispatchSet = [] {
  repeat_dispatch() = dispatch;
  return true;
}();

}  // namespace
}  // namespace zevo::transform
