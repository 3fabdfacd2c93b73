// The file commands. ERASE, INCLUDE and FILE HANDLE keep the rest of the
// command as a token stream (QSTACK), read from token 2, and free it before
// they return; ERASE and FILE HANDLE act only when the command had no error.
// PROCEDURE OUTPUT reads the live command.
#include "engine/command/file_commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_source.h"
#include "engine/command/current_token.h"
#include "engine/command/token_streams.h"
#include "engine/command/tokenizer.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "zevo/files.h"
#include "zevo/parsing.h"

namespace zevo::command {
namespace {

// FILREF's argument for INCLUDE; PROCEDURE OUTPUT passes 0 in the same place for no extension.
constexpr std::int32_t kIncludeExtension = 3;

// Tests the current token. TYPE is checked first because CODE counts here for special characters
// alone.
bool is_special(std::int32_t code) { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == code; }
constexpr std::int32_t kEqualsCode = 3;   // "="
constexpr std::int32_t kSlashCode = 11;   // "/"

// The first three characters of a name token are those of WORD.
bool abbreviates(std::string_view word) {
  if (CMNSYM.TYPE != blocks::kName) return false;
  const std::string_view text = token_text();
  // A place past the end of either text counts as a blank. So FILES passes for FILE, while FI does
  // not, its third character being a blank against L.
  for (std::size_t i = 0; i < 3; ++i)
    if ((i < text.size() ? text[i] : ' ') != (i < word.size() ? word[i] : ' ')) return false;
  return true;
}

// Handle names are looked up and defined as exactly eight characters, padded with blanks; longer
// text is cut.
std::array<char, 8> name8(std::string_view text) {
  std::array<char, 8> name;
  name.fill(' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 8), name.begin());
  return name;
}

// The command's rest as a stream read from token 2; 0 when it could not be
// kept (message 6 reported).
struct Stream {
  std::int32_t* w;
  std::int32_t s = 0;
  explicit Stream(std::int32_t* workspace) : w(workspace) {
    std::uint8_t list = 0;
    std::int32_t level = -4;
    if (!QSTACK(w, &s, &list, &level)) s = 0;
    // Token 1 counts as read, so the first next() delivers token 2.
    if (s) set_stream_position(w, s, 1);
  }
  ~Stream() { free(); }
  void next() { read_stream_token(w, s); }
  void free() {
    if (s) delete_stream(w, s);
  }
};

// Empties the shared file record before a new definition is built in it. NWORDS at its head is
// stepped over and kept; the text fields are then filled with blanks, since zero bytes are not
// blanks.
void clear_info_record() {
  std::memset(reinterpret_cast<char*>(&CMNIO) + sizeof CMNIO.NWORDS, 0,
              static_cast<std::size_t>(blocks::kInfoRecordWords) * 4);
  blocks::blank(CMNIO.STDNAM);
  blocks::blank(CMNIO.RECFM);
  blocks::blank(CMNIO.FNAME);
}

// ERASE's file (action 3): the handle of the file to delete, or a message.
struct EraseTarget {
  std::int32_t handle = 0;
  std::int32_t temporary = 0;  // the "  CCERAS" definition made for it
  std::int32_t error = 0;
};

// Turns the current token into a handle in two steps: first as a handle or file already known,
// then, if that finds nothing, as the name of a file on disk, for which a temporary handle is
// defined. A name of more than eight characters cannot be a handle and goes straight to the second
// step.
void find_erase_target(EraseTarget& t) {
  const std::string_view text = token_text().substr(0, 255);
  std::int32_t handle = 0;
  if (CMNSYM.TYPE == blocks::kName && text.size() <= 8) {
    const auto name = name8(text);
    FINFO(&handle, name.data());
  } else if (CMNSYM.TYPE == blocks::kString) {
    // The path is looked up as written: the engine's own open files are
    // found under their real names and so are never deleted while open.
    auto len = static_cast<std::int32_t>(text.size());
    FINFO3(&handle, text.data(), &len);
  }
  bool exists = false;
  if (handle > 0) {
    // FINFO or FINFO3 has filled CMNIO for the file found; a KIND other than 0 means it is in use,
    // and it is refused.
    if (CMNIO.KIND != 0) {
      t.error = 2301;
      return;
    }
    std::uint8_t found = 0;
    FVERFY(&handle, &found);
    exists = found != 0;
  } else {
    auto len = static_cast<std::int32_t>(text.size());
    std::uint8_t found = 0, valid = 0;
    FVRDSN(text.data(), &len, &found, &valid);
    exists = found != 0;
    if (exists) {
      // FDEFIN2 takes the definition from CMNIO, which may still describe another file. The name
      // is set after the clearing, which would blank it.
      clear_info_record();
      blocks::set_text(CMNIO.FNAME, text);
      std::int32_t flag = 0, rc = 0;
      handle = 0;
      FDEFIN2(&handle, "  CCERAS", &flag, &rc);
      if (rc != 0) handle = 0;
      // Noted so that erase_file can remove the definition again, also when the deletion is
      // refused.
      t.temporary = handle;
    }
  }
  t.handle = handle;
  if (!exists || handle <= 0) t.error = 2302;
  // Checked without opening the file for writing, which would empty it.
  else if (!files::removable_file(handle)) t.error = 2307;
}

void read_live_token() { next_token(false); }

}  // namespace

// Reads the command with a table of states: 1 wants FILE, 2 "=" or the file, 3 the file, 4 the
// end, and 5 passes over the rest after an error. The file is looked up on the way but deleted
// after the whole command has been read.
void erase_file(std::int32_t* w) {
  Stream in(w);
  if (!in.s) return;
  in.next();
  EraseTarget target;
  std::int32_t state = 1;
  bool done = false;
  auto report = [](std::int32_t number) { kernel::report_error(number, 3, 3); };
  while (!done) {
    const bool end_or_slash = CMNSYM.TYPE == blocks::kEndOfCommand || is_special(kSlashCode);
    const std::int32_t cls = CMNSYM.TYPE == blocks::kName ? 1 : is_special(kEqualsCode) ? 2
                             : CMNSYM.TYPE == blocks::kString ? 3 : end_or_slash ? 4 : 5;
    // Rows are states, columns the classes name, "=", string, end or "/", and other. For
    // FILE='a.dat' the actions are 1 (to state 2), 2 (to state 3), 3 (to state 4) and, at the end,
    // 4.
    static constexpr std::int32_t kActions[5][5] = {
        {1, 5, 5, 5, 5}, {3, 2, 3, 6, 6}, {3, 6, 3, 6, 6}, {7, 7, 7, 4, 7}, {8, 8, 8, 4, 8}};
    switch (kActions[state - 1][cls - 1]) {
      case 1:
        if (abbreviates("FILE")) {
          state = 2;
        } else {
          report(2300);
          state = 5;
        }
        break;
      case 2: state = 3; break;
      case 3:
        find_erase_target(target);
        if (target.error != 0) report(target.error);
        // Also after an error of the file, so that tokens following it are still checked.
        state = 4;
        break;
      case 4: done = true; break;
      // An end or "/" stops the loop here, as there is nothing left to pass over; after any other
      // token state 5 reads on to it.
      case 5: report(2303); state = 5; done = end_or_slash; break;
      case 6: report(2304); state = 5; done = end_or_slash; break;
      case 7: report(2305); state = 5; break;
      default: break;
    }
    // The token that ended the loop stays current, and the test below needs it to tell "/" from
    // the end.
    if (!done) in.next();
  }
  // The loop stopped at a "/": it may close the command, but nothing may follow it.
  if (CMNSYM.TYPE != blocks::kEndOfCommand) {
    in.next();
    if (CMNSYM.TYPE != blocks::kEndOfCommand) report(2306);
  }
  if (!CMNGLB.ERRCMD && target.handle > 0) {
    std::int32_t handle = target.handle, rc = 0;
    FDELET(&handle, &rc);
    if (rc != 0) report(rc);
  }
  // Removed after the deletion, which works through this handle.
  if (target.temporary > 0) FUNDEF(&target.temporary);
}

void include_file(std::int32_t* w) {
  Stream in(w);
  if (!in.s) return;
  in.next();
  // FILE and "=" are both optional. As three letters decide, a handle such as FILTER is taken for
  // the keyword too; when nothing follows, the token is fetched again and used as the name.
  if (abbreviates("FILE")) {
    in.next();
    if (is_special(kEqualsCode)) in.next();
    // INCLUDE FILE alone names the file or handle FILE.
    if (CMNSYM.TYPE == blocks::kEndOfCommand) fetch_stream_token(w, in.s, 2);
  }
  std::int32_t handle = 0, read = 1, allow_open = 0, extension = kIncludeExtension, rc = 0;
  FILREF(&handle, &read, &allow_open, &extension, &rc);
  // Freed after FILREF, which works on the token just read, and before the file is opened.
  in.free();
  if (rc != 0) {
    kernel::report_error(rc, 3, -4);
    return;
  }
  CMNIO.KIND = 1;
  FOPEN2(&handle, &read, &rc);
  if (rc != 0) {
    kernel::report_file_error(handle, rc, -4);
    return;
  }
  std::uint8_t no_echo = 0;
  INCPSH(w, &handle, &no_echo, &rc);
  if (rc != 0) {
    kernel::report_error(rc, 3, -4);
    // The file was opened above but did not become the input, so it is closed here.
    FICLOS(&handle);
  }
}

void define_handle(std::int32_t* w) {
  // The numbers are the places in kKeywords plus one and also the indexes of GIVEN, whose place 0
  // is unused. The three must be changed together.
  enum Keyword { kHandle = 1, kName, kLrecl, kMode, kRecform };
  static constexpr std::string_view kKeywords[] = {"HANDLE", "NAME", "LRECL", "MODE", "RECFORM"};
  static constexpr std::string_view kModes[] = {"CHARACTE", "BINARY", "MULTIPUN", "IMAGE", "360"};
  static constexpr std::string_view kRecforms[] = {"F", "V", "VS", "FIXED", "VARIABLE", "SPANNED"};
  static constexpr const char* kRecformCodes[] = {"F ", "V ", "VS", "F ", "V ", "VS"};
  // Rows are states: 1 wants a keyword, 2 "=", 3 a value, 4 a "/" or the end. Columns are the
  // token classes numbered in the loop. For X /NAME='a.dat' the actions are 3, 4, 1, 2, 3 and, at
  // the end, 4.
  static constexpr std::int32_t kActions[4][7] = {
      {1, 6, 6, 6, 6, 5, 6}, {7, 7, 7, 2, 8, 8, 8}, {3, 3, 3, 9, 9, 9, 9}, {10, 10, 10, 10, 4, 4, 10}};
  clear_info_record();
  Stream in(w);
  if (!in.s) return;
  in.next();
  std::array<bool, 6> given{};
  // Starts as if HANDLE= had just been read, since the command's first token is the handle's name;
  // a later HANDLE= is then refused as repeated.
  std::int32_t keyword = kHandle, state = 3;
  given[kHandle] = true;
  std::array<char, 8> handle_name;
  handle_name.fill(' ');
  auto report = [](std::int32_t number) { kernel::report_error(number, 3, -4); };
  auto skip_to_slash = [&] {
    while (CMNSYM.TYPE != blocks::kEndOfCommand && !is_special(kSlashCode)) in.next();
  };
  auto take_value = [&] {
    const std::string_view text = token_text();
    switch (keyword) {
      case kHandle: {
        if (CMNSYM.TYPE != blocks::kName) return report(3013);
        handle_name = name8(text);
        std::int32_t found = 0;
        FINFO(&found, handle_name.data());
        if (found > 0) return report(3020);
        // The lookup works on the same record, so it is emptied again. Nothing is lost, as the
        // handle's name comes before the other settings.
        clear_info_record();
        return;
      }
      case kName: {
        if (CMNSYM.TYPE != blocks::kName && CMNSYM.TYPE != blocks::kString) return report(3014);
        // Leading blanks are dropped. For a text of blanks the search gives npos, which min turns
        // into the full length, leaving an empty name that the next line refuses.
        const std::string_view name = text.substr(std::min(text.find_first_not_of(' '), text.size()));
        if (name.empty() || name.size() > 255) return report(3014);
        auto len = static_cast<std::int32_t>(name.size());
        std::uint8_t exists = 0, valid = 0;
        FVRDSN(name.data(), &len, &exists, &valid);
        // The name must be well formed, but the file need not exist.
        if (!valid) return report(3038);
        blocks::set_text(CMNIO.FNAME, name);
        return;
      }
      case kLrecl:
        // A whole number from 1 to 32767: 132.5 and 0 are both refused.
        if (CMNSYM.TYPE != blocks::kNumber || CMNSYM.VALUE != static_cast<std::int32_t>(CMNSYM.VALUE) ||
            CMNSYM.VALUE < 1 || CMNSYM.VALUE > 32767)
          return report(3029);
        CMNIO.LRECL = static_cast<std::int32_t>(CMNSYM.VALUE);
        return;
      case kMode: {
        if (CMNSYM.TYPE == blocks::kNumber && (CMNSYM.VALUE == 360 || CMNSYM.VALUE == 370)) {
          CMNIO.MODE = 5;
          return;
        }
        // The first four modes become 1 to 4 by their place, so BINARY gives 2. The fifth, 360, is
        // read as a number and is handled above.
        for (std::size_t i = 0; i < 4; ++i)
          if (abbreviates(kModes[i])) {
            CMNIO.MODE = static_cast<std::int32_t>(i) + 1;
            return;
          }
        return report(3035);
      }
      default: {
        if (CMNSYM.TYPE == blocks::kName)
          for (std::size_t i = 0; i < std::size(kRecforms); ++i)
            if (text == kRecforms[i]) {
              std::memcpy(CMNIO.RECFM, kRecformCodes[i], 2);
              return;
            }
        return report(3027);
      }
    }
  };
  for (int guard = 0; guard < 100000; ++guard) {
    const std::int32_t cls = CMNSYM.TYPE == blocks::kName ? 1 : CMNSYM.TYPE == blocks::kString ? 2
                             : CMNSYM.TYPE == blocks::kNumber ? 3 : is_special(kEqualsCode) ? 4
                             : is_special(kSlashCode) ? 5 : CMNSYM.TYPE == blocks::kEndOfCommand ? 6 : 7;
    const std::int32_t action = kActions[state - 1][cls - 1];
    // Tested outside the switch, where break leaves the loop.
    if (action == 5) break;
    switch (action) {
      case 1: {
        std::int32_t found = 0;
        for (std::size_t i = 0; i < std::size(kKeywords); ++i)
          if (abbreviates(kKeywords[i])) found = static_cast<std::int32_t>(i) + 1;
        if (found == 0) report(3011);
        else if (given[static_cast<std::size_t>(found)]) report(3012);
        else {
          given[static_cast<std::size_t>(found)] = true;
          keyword = found;
        }
        state = 2;
        break;
      }
      case 2: state = 3; break;
      case 3: take_value(); state = 4; break;
      case 4: state = 1; break;
      // A misplaced token: the rest up to "/" is passed over and the "/"
      // read past, so that the next keyword is read.
      case 6: report(3015); skip_to_slash(); state = 1; break;
      // The "=" was left out: the same token is taken as the value, so the continue must skip the
      // reading of the next one. Action 10 treats a missing "/" before a keyword in the same way.
      case 7: state = 3; continue;
      case 8: report(3016); skip_to_slash(); state = 1; break;
      case 9: report(3017); skip_to_slash(); state = 1; break;
      case 10: state = 1; continue;
    }
    // Action 4 and the error actions can arrive here with the end as the current token; nothing is
    // read past it.
    if (CMNSYM.TYPE == blocks::kEndOfCommand && state == 1) break;
    in.next();
  }
  if (!CMNGLB.ERRCMD) {
    auto check = [](std::int32_t number) { kernel::report_error(number, 2, -4); };
    // These depend on the whole command, so they wait until it is read. The chain reports the
    // first failure alone: mode 5 needs RECFORM, and with F also LRECL.
    if (!given[kHandle] || !given[kName]) check(3019);
    else if (CMNIO.MODE == 4 && !given[kLrecl]) check(3044);
    else if (CMNIO.MODE == 5 && !given[kRecform]) check(3040);
    else if (CMNIO.MODE == 5 && CMNIO.RECFM[0] == 'F' && !given[kLrecl]) check(3041);
  }
  in.free();
  // Asked again because the checks above may have reported an error.
  if (CMNGLB.ERRCMD) return;
  std::int32_t handle = 0, flag = 0, rc = 0;
  FDEFIN2(&handle, handle_name.data(), &flag, &rc);
  if (rc != 0) kernel::report_error(rc, 2, -4);
}

void name_procedure_output(std::int32_t*) {
  std::int32_t handle = 0;
  bool reported = false;
  auto report = [&](std::int32_t number) {
    kernel::report_error(number, 3, 3);
    reported = true;
  };
  read_live_token();
  if (is_special(kSlashCode)) read_live_token();
  if (!abbreviates("OUTFILE")) {
    report(3101);
  } else {
    read_live_token();
    if (is_special(kEqualsCode)) read_live_token();
    // A handle or a quoted name; a handle whose file is open is refused,
    // since procedures will open it for writing.
    std::int32_t write = 2, allow_open = 0, no_extension = 0, rc = 0;
    FILREF(&handle, &write, &allow_open, &no_extension, &rc);
    if (rc != 0) report(rc);
    // A token after the file is an error, but one message per command is enough, so 3104 is held
    // back when the file itself was refused.
    if (CMNSYM.TYPE != blocks::kEndOfCommand) {
      read_live_token();
      if (CMNSYM.TYPE != blocks::kEndOfCommand && !reported) report(3104);
    }
  }
  // This command reads live tokens, so what remains of it has to be passed over here.
  if (CMNSYM.TYPE != blocks::kEndOfCommand) skip_command();
  // Any error leaves no output file set, not the one from an earlier command.
  CMNGLB.AUXHDL = reported ? 0 : handle;
}

}  // namespace zevo::command
