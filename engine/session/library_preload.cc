// DLL LOAD: the string's command words walk the command table from its first
// words down, as the dispatcher walks a command's words; the command found
// gives the job status whose procedure library the job loop then readies.
#include "engine/session/library_preload.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_source.h"
#include "engine/command/tokenizer.h"
#include "engine/kernel/text_utilities.h"
#include "engine/session/command_table.h"
#include "engine/session/procedure_libraries.h"

namespace zevo::session {
namespace {

constexpr std::int32_t kNoString = 9203;
constexpr std::int32_t kNoWord = 9204;
constexpr std::int32_t kAmbiguous = 9205;
constexpr std::int32_t kNoCommand = 9206;

// The blank-separated words of TEXT, each cut to a command word's length
// and upper-cased.
std::vector<std::string> command_words(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const std::string_view word = text.substr(0, text.find(' '));
    text.remove_prefix(word.size());
    std::string w(word.substr(0, std::min(word.size(), kWordLength)));
    kernel::upper_case(w.data(), 1, static_cast<std::int32_t>(w.size()));
    words.push_back(std::move(w));
  }
  return words;
}

// The job status of the command that WORDS name, or the message.
LibraryRequest match_command(const std::vector<std::string>& words) {
  if (words.empty()) return {0, kNoWord};
  const CommandTable& table = command_table();
  const FirstWordMatch first = match_first_word(words[0]);
  std::int32_t node = first.node;
  for (std::size_t i = 1; node != 0 && i < words.size(); ++i) {
    const std::int32_t number = later_word_number(words[i]);
    node = number ? child_with_word(node, number) : 0;
  }
  const auto kind = node ? static_cast<CommandKind>(table.node_kind[static_cast<std::size_t>(node)]) : CommandKind::kNone;
  switch (kind) {
    case CommandKind::kProcedure: {
      const std::int32_t code = table.node_code[static_cast<std::size_t>(node)];
      return {(code < 0 ? -code : code) + 1, 0};
    }
    case CommandKind::kTransformation: return {1, 0};
    case CommandKind::kUtility: return {0, 0};
    case CommandKind::kNone: break;
  }
  const bool ambiguous = first.node == 0 && first.prefixes > 1;
  return {0, ambiguous ? kAmbiguous : kNoCommand};
}

}  // namespace

LibraryRequest request_command_library() {
  command::next_token(false);
  LibraryRequest request;
  if (CMNSYM.TYPE != blocks::kString) {
    request.message = kNoString;
  } else {
    const auto length = static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, blocks::kTokenTextLength));
    request = match_command(command_words(std::string_view(CMASYM.TEXT, length)));
  }
  if (request.message != 0 && CMASYS.CMDNAM[0] == '_') request = {};
  if (request.result != 0) request.result += kLibraryOnlyStatus;
  if (request.message == 0) command::skip_command();
  return request;
}

void prepare_command_library(std::int32_t status) {
  const ProcedureRoutine routine = routine_for_status(status - kLibraryOnlyStatus);
  // The address is looked up as MSDLLLD does, so that a library lacking
  // the routine is reported now; nothing is called.
  if (!routine.name.empty()) find_procedure_routine(routine.name);
}

}  // namespace zevo::session
