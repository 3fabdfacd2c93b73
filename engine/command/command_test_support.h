// Test support for command input: a session with a scripted front end in
// which the command input is a command file (batch) or the front end's
// input lines (attached, interactive), and a dispatcher-like reader that
// collects each command's word and tokens.
#pragma once

#include <sstream>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"

namespace zevo::testing {

struct Token {
  std::int32_t type;
  std::int32_t code;
  std::string text;
  double value = 0;
  bool operator==(const Token&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << "{" << t.type << "," << t.code << ",'" << t.text << "'," << t.value << "}";
}

struct Command {
  std::string word;
  std::vector<std::string> tokens;  // texts of the tokens before the end
  bool operator==(const Command&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Command& c) {
  os << c.word << "[";
  for (const auto& t : c.tokens) os << t << " ";
  return os << "]";
}

inline Token current_token() {
  const auto n = static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, 255));
  return {CMNSYM.TYPE, CMNSYM.CODE, std::string(CMASYM.TEXT, n), CMNSYM.VALUE};
}

inline std::string command_word() {
  std::string w(CMASYS.CMDWRD, sizeof CMASYS.CMDWRD);
  return w.substr(0, w.find_last_not_of(' ') + 1);
}

class CommandInputTest : public FileLayerTest {
 protected:
  // Makes the file of TEXT the command input of a batch session.
  void batch_input(std::string_view text) {
    start_layer();
    write_contents(path("commands.zvs"), text);
    CMNSYS.INUNIT = open_file("CMDS", path("commands.zvs"), 1, 1);
    // A batch session lists to its listing file, as start-up defines it.
    CMNSYS.LSTUNT = open_file("stdout", path("listing.txt"), 1, 2);
    CMNSYS.ERRUNT = -1;
    // The output units of a session that is not interactive.
    const std::int32_t units[4] = {-3, -4, -3, -3};
    std::copy(units, units + 4, CMNSYS.OUTUNT);
    // A fresh page, so that the listing holds the echo lines alone.
    CMNSYS.LINLFT = CMNGLB.PAGLEN;
    CMNGLB.LINREM = CMNGLB.PAGLEN;
    batch_listing_ = true;
    CMNGLB.INTACT.set(false);
    CMNSYS.ATTACH.set(false);
    SSINIT();
  }

  // Makes the front end's input lines the command input, interactively.
  void attached_input() {
    start_layer();
    describe("", 1, 1, 0, 0, 0, "stdin");
    std::int32_t handle = define("IN");
    std::int32_t mode = 1, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0);
    CMNSYS.INUNIT = handle;
    CMNGLB.INTACT.set(true);
    CMNSYS.ATTACH.set(true);
    batch_listing_ = false;
    SSINIT();
  }

  // Opens a journal file and starts writing it.
  void open_journal() {
    CMNSTK.JRNFIL = open_file("JOURNAL", path("journal.txt"), 1, 2);
    CMNSTK.JRNSTA = 1;
  }

  // Reads the commands up to FINISH or _FINISH as the dispatcher does.
  std::vector<Command> read_commands(bool list_mode = false, int limit = 100) {
    SSCONC(w());
    return read_on(list_mode, limit);
  }

  // Reads the current command's tokens, then the following commands up to
  // FINISH, as the dispatcher does.
  std::vector<Command> read_on(bool list_mode = false, int limit = 100) {
    std::vector<Command> out;
    std::uint8_t list = list_mode ? 1 : 0;
    while (limit-- > 0) {
      while (command_word().empty()) SSCONC(w());
      Command c{command_word(), {}};
      if (c.word == "FINISH" || c.word == "_FINISH") break;
      PRCARD();
      CMNSYS.CMDRDY.set(false);
      for (int n = 0; n < 10000; ++n) {
        SSNXT2(&list, w());
        if (CMNSYM.TYPE == blocks::kEndOfCommand) break;
        c.tokens.push_back(current_token().text);
      }
      out.push_back(c);
      if (!CMNSYS.CMDRDY) SSCONC(w());
    }
    return out;
  }

  // The tokens of the one command "X " + TEXT, read in batch.
  std::vector<Token> tokens_of(std::string_view text, bool list_mode = false) {
    batch_input("X " + std::string(text) + "\n");
    std::vector<Token> out;
    std::uint8_t list = list_mode ? 1 : 0;
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    for (int n = 0; n < 10000; ++n) {
      SSNXT2(&list, w());
      if (CMNSYM.TYPE == blocks::kEndOfCommand) break;
      out.push_back(current_token());
    }
    return out;
  }

  std::int32_t* w() { return nullptr; }

  // Console lines the front end was sent (the listing, until the display
  // layer routes it).
  // The listing lines: the front end's console lines, then (in batch) the
  // records of the listing file without their carriage character.
  std::vector<std::string> listing(const frontend::ScriptedFrontEnd& fe) {
    std::vector<std::string> out;
    for (const auto& m : fe.of_type(IPCT_CONSOLE)) out.emplace_back(m.text());
    if (batch_listing_) {
      std::int32_t handle = CMNSYS.LSTUNT;
      FCFLSH(&handle);
      std::istringstream in(contents(path("listing.txt")));
      for (std::string line; std::getline(in, line);) out.push_back(line.empty() ? line : line.substr(1));
    }
    return out;
  }
  static std::vector<std::string> texts(const frontend::ScriptedFrontEnd& fe, std::int32_t type) {
    std::vector<std::string> out;
    for (const auto& m : fe.of_type(type)) out.emplace_back(m.text());
    return out;
  }

 private:
  bool batch_listing_ = false;
};

}  // namespace zevo::testing
