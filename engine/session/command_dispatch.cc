// The command dispatcher MSCMND: reads each command from the command source,
// identifies it in the command table, applies the table's program-state
// transition, runs utility commands itself and returns to the job loop only
// when a transformation or a procedure must run.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/data_pass.h"
#include "engine/command/apply_dictionary.h"
#include "engine/command/settings.h"
#include "engine/command/display_command.h"
#include "engine/command/editor_commands.h"
#include "engine/command/file_commands.h"
#include "engine/command/utility_commands.h"
#include "engine/dictionary/dictionary_counts.h"
#include "engine/memory/workspace_state.h"
#include "engine/session/command_table.h"
#include "engine/session/front_end_notices.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/interrupt_poll.h"
#include "engine/session/interrupts.h"
#include "engine/session/job_loop.h"
#include "engine/command/command_seams.h"
#include "engine/session/job_seams.h"
#include "engine/session/library_preload.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_state.h"
#include "engine/kernel/message_payloads.h"
#include "engine/kernel/session_record.h"
#include "engine/session/startup_driver.h"
#include "zevo/transform.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"
#include "zevo/parsing.h"
#include "zevo/timeseries.h"

namespace zevo::session {

using kernel::send_text;
namespace {

// Level of an error that refuses a command: unknown or ambiguous words,
// the program state, the checks before a procedure.
std::int32_t refusal_level() { return CMNGLB.EDMODE ? 3 : 4; }
// Level of the errors that utility codes set.
constexpr std::int32_t kUtilityErrorLevel = 2;
// The procedure code of BEGIN DATA in the command table.
constexpr std::int32_t kBeginDataCode = 32;
// In-line data are pending; only BEGIN DATA may follow.
constexpr std::int32_t kInlineDataPending = 119;
// The procedure code of DEFINE, which compiles no program.
constexpr std::int32_t kDefineCode = 94;

std::string_view trimmed(std::string_view s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

bool command_word_blank() {
  return trimmed(std::string_view(CMASYS.CMDWRD, sizeof CMASYS.CMDWRD)).empty();
}

void sync_no_pass() { CMNGLB.NOPASS.set(CMNGLB.JOBERR >= 4); }

// The session's workspace, for the dictionary routines the dispatcher calls.
std::int32_t* session_workspace() {
  return reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
}

// Reports to the front end the entries added to or deleted from each
// dictionary since the last command.
void report_dictionary_changes() {
  std::int32_t* w = session_workspace();
  for (std::int32_t d = 1; d <= 4; ++d) {
    const std::int32_t now = zevo::dict::dictionary_entries(w, d);
    std::int32_t& old = CMNSYS.DICN1[d - 1];
    if (now > old) report_dictionary(w, 2, d, old + 1, now, 0);
    if (now < old) report_dictionary(w, 3, d, now + 1, old, 0);
    old = now;
  }
  DICGNV(w);
}

// An interrupt that arrived while no task ran ends the nested command
// levels; the session goes on with the next command.
void handle_interrupt() {
  kernel::check_interrupts();
  if (!CMNSYS.INTRPT) return;
  do {
    CMNSYS.INTRPT.set(false);
    kernel::check_interrupts();
  } while (CMNSYS.INTRPT);
  static constexpr char kInterrupted[] = "Interrupted.. ";
  constexpr std::int32_t kLength = 14;
  std::uint8_t mark = 0;
  SSJWRT(kInterrupted, kLength, &mark);
  const std::int32_t unit = CMNSYS.ATTACH ? 1 : -4;
  const std::int32_t lines = 3, two = 2, one = 1, none = 0;
  DSPLCK(&unit, &lines);
  DSPLST(&unit, &two, kInterrupted, kLength, &kLength);
  DSPLST(&unit, &one, "", 0, &none);
  std::uint8_t any_open = 0;
  MCQUIT(nullptr, &any_open);
}

// The node of the command in the table (0: no command), found from the
// command word and as many later words as the table leads to; the
// command-name field is built from the words matched.
struct Lookup {
  std::int32_t node = 0;
  std::int32_t error = 0;  // 1 unknown, 22 ambiguous
};

Lookup look_up_command(std::int32_t* w) {
  const CommandTable& table = command_table();
  const std::string_view typed = trimmed(std::string_view(CMASYS.CMDWRD, sizeof CMASYS.CMDWRD));
  std::string name(typed);
  const FirstWordMatch first = match_first_word(typed.substr(0, std::min<std::size_t>(typed.size(), kWordLength)));
  std::int32_t node = first.node;
  while (node != 0 && table.node_child[static_cast<std::size_t>(node)] != 0) {
    std::uint8_t list = 0;
    SSNXT2(&list, w);
    std::int32_t child = 0;
    if (CMNSYM.TYPE == blocks::kName) {
      const auto length = static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, blocks::kTokenTextLength));
      const std::string_view word(CMASYM.TEXT, length);
      const std::int32_t number = later_word_number(word);
      child = number ? child_with_word(node, number) : 0;
      if (child) {
        name += ' ';
        name += word;
      }
    }
    if (!child) {
      // The token is not part of the command name: its parser reads it again.
      CMNSYM.AGAIN.set(true);
      break;
    }
    node = child;
  }
  blocks::set_text(CMASYS.CMDNAM, std::string_view(name).substr(0, std::min<std::size_t>(name.size(), blocks::kCommandWordLength)));
  Lookup found;
  if (node == 0 || table.node_kind[static_cast<std::size_t>(node)] == 0)
    found.error = first.prefixes > 1 && !first.exact ? 22 : 1;
  else
    found.node = node;
  return found;
}

// A command that compiles into the program or builds a new one: a
// transformation, or a procedure that does not read the active file (XSAVE,
// the merges) other than DEFINE.
bool adds_to_program(CommandKind kind, std::int32_t code) {
  return kind == CommandKind::kTransformation || (kind == CommandKind::kProcedure && code > 0 && code != kDefineCode);
}

// Checks before a procedure that reads the active file; 0 or the error.
std::int32_t check_before_reading_procedure() {
  if (const std::int32_t rc = transform::check_open_structures(); rc != 0) return rc;
  if (!CMNSYS.DATDEF) return 111;
  if (CMNSYS.ATTACH && CMNOBV.INLCPY &&
      std::string_view(CMASYS.CMDNAM, 3) != "BEG")
    return kInlineDataPending;
  return 0;
}

// FINISH and _FINISH: ends the job, after error 10 when control structures
// are open or DO REPEAT is collecting.
[[noreturn]] void finish(std::int32_t open_structures_kind) {
  const std::int32_t rc = transform::check_open_structures();
  if (rc == 4095 || rc == 4097) kernel::report_error(10, open_structures_kind, 4);
  kernel::finish_job();
}

// The utility switch: runs utility command CODE; returns the error the code
// sets (0 none). STATUS is DLL LOAD's.
std::int32_t run_utility(std::int32_t code, std::int32_t& status, std::uint8_t& procedure_flag) {
  std::int32_t* w = session_workspace();
  switch (code) {
    case 1: command::assign_blanks(w); return 0;
    case 2: command::store_document(w); return 0;
    case 3: command::edit_syntax_check(w); return 0;
    case 5: command::store_file_label(w); return 0;
    case 7: command::numbered(w); return 0;
    case 13: case 15: command::store_title(w); return 0;     // RUN NAME, TITLE
    case 14: case 16: command::store_subtitle(w); return 0;  // TASK NAME, SUBTITLE
    case 21: command::unnumbered(w); return 0;
    case 28: command::drop_documents(w); return 0;
    case 32: command::preserve_settings(w); return 0;
    case 33: command::restore_settings(w); return 0;
    case 39: command::echo_text(w); return 0;           // ECHO, _ECHO
    case 12: command::name_procedure_output(w); return 0;  // PROCEDURE OUTPUT
    case 24: command::define_handle(w); return 0;       // FILE HANDLE
    case 27: command::include_file(w); return 0;        // INCLUDE
    case 45: command::erase_file(w); return 0;          // ERASE
    case 4: return 9;                     // END DATA outside in-line data
    case 6:                               // FINISH
      if (CMNSYS.ATTACH) return 41;
      finish(2);
    case 8: case 9: return 103;           // PAGESIZE, PRINT BACK
    case 10: return 3105;                 // RAW OUTPUT
    case 11: return 110;                  // INPUT MATRIX
    case 17: command::run_set_command(session_workspace()); return 0;   // SET, _SET
    case 18: command::run_show_command(session_workspace()); return 0;  // SHOW
    case 19: return 1;                    // DEBUG
    case 20: command::display_command(session_workspace()); return 0;  // DISPLAY
    case 22: DICSND(session_workspace()); return 0;
    case 23: case 29: SSKIPC(nullptr); return 0;  // NEW FILE, COMMENT
    case 25: return 116;                  // GRAPHICS OUTPUT
    case 26:                              // CLEAR TRANSFORMATIONS
      if (!CMNGLB.UNDO) return 117;
      {
        std::uint8_t done = 0;
        TRFLRS(session_workspace(), &done);
        const bool returned = done != 0;
        CHKDDT(session_workspace());
        if (returned) {
          SSKIPC(nullptr);
          return 0;
        }
        CMNSYS.PSTATE = kNoActiveFile;
        return 107;
      }
    case 30: case 37: return 118;         // HELP, INFO, HOST, GET BMD ...
    case 31: return 112;                  // SCATTERGRAM
    case 34: return 113;                  // BARCHART
    case 35: return 114;                  // LINECHART
    case 36: return 115;                  // PIECHART
    case 38: {                            // DLL LOAD, _DLL LOAD
      // STATUS is set only when a library must be made ready.
      const LibraryRequest request = request_command_library();
      procedure_flag = 0;
      if (request.result != 0) status = request.result;
      return request.message;
    }
    case 40:                              // _DIC_MOD
      command::edit_dictionary(w);
      CMNSYS.DICN1[0] = zevo::dict::dictionary_entries(session_workspace(), 1);
      CHKDDT(session_workspace());
      return 0;
    case 41: command::take_editor_data(w); return 0;  // _DEDATA
    case 42: case 43: return 0;
    case 44:                              // APPLY DICTIONARY
      command::apply_dictionary(session_workspace());
      CHKDDT(session_workspace());
      return 0;
    case 46:                              // _CHECKPOINT
      TRFLSV(session_workspace());
      SSKIPC(nullptr);
      return 0;
    case 47: finish(1);                   // _FINISH
    default:
      // SEAM: the handler of any code not listed is not built yet.
      command::seam::utility_not_available();
      return 0;
  }
}

}  // namespace

void dispatch_commands(std::int32_t& status, std::int32_t* w, std::uint8_t& procedure_flag) {
  const CommandTable& table = command_table();
  if (status == 0 && !CMNSYS.ATTACH) include_startup_profile(w);
  while (!CMNSYS.CMDRDY && !CMNSYS.INTRPT) {
    PRCARD();
    SSCONC(w);
  }
  for (;;) {
    if (CMNGLB.EDMODE && CMNGLB.ERRCMD) SSSDIN(w);
    CMNGLB.ERRCMD.set(false);
    report_dictionary_changes();
    handle_interrupt();

    blocks::blank(CMASYS.CMDNAM);
    // A file set aside by a command that never got to its end (an
    // interrupt) is not returned to by a later one.
    kernel::session().set_aside = {};
    // A command whose handler stopped before its end has the rest skipped,
    // so that its word is never taken for the next command's.
    if (!CMNSYS.CMDRDY) SSKIPC(w);
    while (command_word_blank()) SSCONC(w);
    PRCARD();
    CMNSYM.LINE = CMNSYS.LINENO;
    CMNSYM.AGAIN.set(false);
    CMNSYS.CMDRDY.set(false);

    const Lookup command = look_up_command(w);
    if (CMNSYS.ATTACH) send_text(IPCT_STATUS, std::string_view(CMASYS.CMDNAM, sizeof CMASYS.CMDNAM));

    std::int32_t pending = command.error;
    std::int32_t pending_level = refusal_level();
    bool begin_data = false;
    if (command.node != 0) {
      const auto node = static_cast<std::size_t>(command.node);
      const auto kind = static_cast<CommandKind>(table.node_kind[node]);
      const std::int32_t code = table.node_code[node];
      begin_data = kind == CommandKind::kProcedure && (code == kBeginDataCode || code == -kBeginDataCode);
      procedure_flag = kind == CommandKind::kProcedure && code < 0 ? 1 : 0;
      // A state outside 1..4 would index past the transitions: read it as 1.
      const std::int32_t state = CMNSYS.PSTATE >= 1 && CMNSYS.PSTATE <= 4 ? CMNSYS.PSTATE : 1;
      const std::int32_t transition = table.node_transitions[node][static_cast<std::size_t>(state - 1)];
      if (transition >= kFirstRefusal) {
        pending = transition;
      } else if (transition >= 0 && adds_to_program(kind, code) && CMNGLB.EDMODE &&
                 casepass::closed_program_waits() && CMNOBV.INLINE) {
        // The program closed for a refused procedure waits for its in-line
        // data: it is not added to (a new data definition starts afresh).
        pending = kInlineDataPending;
      } else if (transition != 0 && procedure_flag) {
        if (const std::int32_t e = check_before_reading_procedure(); e != 0) {
          if (CMNGLB.EDMODE) {
            pending = e;
          } else {
            // Reported and forgotten: the job's error level now stops the pass.
            kernel::report_error(e, 2, 4);
          }
        }
      }
      if (pending == 0) {
        // Attached, a command that starts a new active file may be refused:
        // the old file is set aside for the job loop to return to then.
        const bool refusable = CMNGLB.EDMODE && (kind == CommandKind::kProcedure || kind == CommandKind::kTransformation);
        if (transition < 0 && refusable)
          transform::set_aside_active_file(memory::Workspace(w));
        else if (transition < 0)
          TRNEWF(w);
        if (transition != 0) CMNSYS.PSTATE = transition < 0 ? -transition : transition;
        switch (kind) {
          case CommandKind::kProcedure:
            status = (code < 0 ? -code : code) + 1;
            return;
          case CommandKind::kTransformation:
            CMNSYS.TRCODE = code;
            status = 1;
            return;
          default:
            pending = run_utility(code, status, procedure_flag);
            pending_level = kUtilityErrorLevel;
            if (code == 38 && status > 0 && pending == 0) return;
            break;
        }
      }
    }

    sync_no_pass();
    if (pending != 0) {
      kernel::report_error(pending, 2, pending_level);
      // The lines of a refused BEGIN DATA are data all the same: they are
      // passed over to END DATA, never run as commands. They follow the
      // command's line, before anything the skip of its rest would read.
      if (begin_data) casepass::skip_inline_data();
      SSKIPC(w);
      CMNSYM.AGAIN.set(false);
      sync_no_pass();
    }
  }
}

}  // namespace zevo::session
