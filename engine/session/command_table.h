// The command table: every command word path of the command language with
// its kind, its code and its program-state transitions, and the routine
// table that names the procedure routine of each job status. Defined once
// here; the dispatcher walks it, DLL LOAD is handed its arrays, and the job
// loop reads the routine table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zevo::session {

enum class CommandKind : std::int32_t { kNone = 0, kUtility = 1, kTransformation = 2, kProcedure = 3 };

// Program states (CMNSYS.PSTATE).
inline constexpr std::int32_t kNoActiveFile = 1;
inline constexpr std::int32_t kInputProgram = 2;
inline constexpr std::int32_t kTransformationsPending = 3;
inline constexpr std::int32_t kAfterProcedure = 4;

// Transition values: 0 unchanged; 3, 4 the new state; -1..-3 discard the
// working file, then state 1..3; 100 and above: the error refusing the
// command in that state.
inline constexpr std::int32_t kFirstRefusal = 100;

// One command word path. WORDS are blank-separated; the first word is kept
// in full (up to 8 characters), later words count by their first three.
struct CommandRow {
  std::string_view words;
  CommandKind kind;
  std::int32_t code;  // utility code; transformation code; procedure code (< 0 reads the active file)
  std::array<std::int32_t, 4> transitions;  // by program state 1..4
};

// The rows, in the order the table lists them.
std::span<const CommandRow> command_rows();

inline constexpr std::size_t kWordLength = 8;
inline constexpr std::size_t kSignificantLater = 3;

// The table as nodes, 1-based (element 0 unused). Node 1 heads the chain of
// first words; each node's children are the command's possible next words.
struct CommandTable {
  std::vector<std::array<char, kWordLength>> words;  // blank-padded, upper case
  std::vector<std::int32_t> node_word;   // number of the node's word
  std::vector<std::int32_t> node_next;   // next sibling, 0 last
  std::vector<std::int32_t> node_child;  // first child, 0 none
  std::vector<std::int32_t> node_kind;   // CommandKind
  std::vector<std::int32_t> node_code;
  std::vector<std::array<std::int32_t, 4>> node_transitions;

  std::int32_t word_count() const { return static_cast<std::int32_t>(words.size()) - 1; }
  std::int32_t node_count() const { return static_cast<std::int32_t>(node_word.size()) - 1; }
};

const CommandTable& command_table();

// The first word of a command against the chain of first words.
struct FirstWordMatch {
  std::int32_t node = 0;      // the exact match, else the single prefix match, else 0
  std::int32_t prefixes = 0;  // prefix matches seen (up to the first exact one)
  bool exact = false;
};
FirstWordMatch match_first_word(std::string_view word);

// The number of the first word whose first three characters are those of
// TOKEN (blank-padded, upper case); 0 when none.
std::int32_t later_word_number(std::string_view token);

// The child of NODE whose word is NUMBER; 0 when none.
std::int32_t child_with_word(std::int32_t node, std::int32_t number);

// Routine of a job status (|code| + 1): its six-letter name and the mode
// word it is handed. Empty name when the status names no routine.
struct ProcedureRoutine {
  std::string_view name;
  std::int32_t mode = 0;
};
ProcedureRoutine routine_for_status(std::int32_t status);

}  // namespace zevo::session
