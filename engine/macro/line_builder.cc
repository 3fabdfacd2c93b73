// The line builder of the command reader while macros are defined: each
// command line is rebuilt from macro tokens into CMAMCS.OUTLIN by the
// 72-column rules, a macro name starts its expansion (MCXBEG), whose
// lines then come back through the same tokenizer; and the cutting of
// expansion text into lines of at most 72 characters (MCPLNS).
#include <algorithm>
#include <cctype>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/macro_expansion.h"
#include "engine/macro/macro_reader.h"
#include "engine/command/pending_input.h"

namespace zevo::macro {

using enum command::TokenKind;
using command::push_symbol;
using command::push_line;
namespace {

constexpr std::int32_t kOutputWidth = 80;

bool batch() { return !CMNGLB.INTACT; }

void put_column(std::int32_t column, char ch) {
  if (column >= 1 && column <= kOutputWidth) CMAMCS.OUTLIN[column - 1] = ch;
}

// MCPRST: the rest of the current token from character I on is read
// next, behind a one-blank name.
void push_rest(std::int32_t i) {
  const std::string_view text = macro_token_text();
  const auto from = static_cast<std::size_t>(std::max(i - 1, 0));
  if (from <= text.size()) push_symbol(CMNMSY.KIND, CMNMSY.CODE, text.substr(from));
  push_symbol(kNameToken, 0, " ");
}

// MCAPTK and MCAPQT: a string token from the counter on; CLOSED tells the
// two apart (an unclosed string gets no closing quote).
void place_string(bool closed) {
  std::int32_t& col = CMNMCS.OUTCOL;
  if (!closed) CMNMSY.CODE = '\'';
  const char q = static_cast<char>(CMNMSY.CODE);
  const std::string_view text = macro_token_text();
  std::int32_t avail = 73 - col;
  auto put = [&](char ch) {
    put_column(++col, ch);
    --avail;
  };
  if (text.empty()) {
    const std::int32_t need = closed ? 2 : 1;
    if (avail >= need) {
      put(q);
      if (closed) put(q);
    } else {
      push_rest(1);
    }
    return;
  }
  if (avail < 6) {
    push_rest(1);
    return;
  }
  put(q);
  std::size_t i = 0;
  while (i < text.size() && avail >= 5) {
    put(text[i]);
    if (text[i] == q) put(q);
    ++i;
  }
  const std::size_t left = text.size() - i;
  if (left == 1) {
    put(text[i]);
    if (text[i] == q) put(q);
    ++i;
  }
  if (i == text.size()) {
    if (closed) put(q);
    return;
  }
  put(q);
  put('+');
  push_rest(static_cast<std::int32_t>(i) + 1);
}

// The command-start word DEFINE: the definition is read by the macro
// facility itself, so its line goes on unexpanded.
bool names_define() {
  const std::int32_t n = CMNMSY.LENGTH;
  if (CMNMSY.KIND != kNameToken || n < 4 || n > 6) return false;
  constexpr std::string_view kDefine = "DEFINE";
  for (std::int32_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(MCSYMB.TEXT[i])) != kDefine[static_cast<std::size_t>(i)])
      return false;
  return true;
}

// The rest of the reader's current line, copied after the counter.
void copy_rest_of_line() {
  std::int32_t& col = CMNMCS.OUTCOL;
  if (CMNMCS.LSTAT >= 1)
    for (std::int32_t p = CMNMCS.LSTAT; p <= CMNMCS.LLEN && col < kOutputWidth; ++p)
      put_column(++col, CMAMCS.LINE[p - 1]);
  CMNMCS.LSTAT = -1;
  CMNMCS.LLEN = 0;
  CMNMCS.STLINE.set(true);
}

// Ends an interactive line with the terminator unless it already does.
void terminate_line() {
  std::int32_t last = kOutputWidth;
  while (last > 0 && CMAMCS.OUTLIN[last - 1] == ' ') --last;
  if (last > 0 && static_cast<unsigned char>(CMAMCS.OUTLIN[last - 1]) == CMNSTK.TERMCH) return;
  put_column(std::min(CMNMCS.OUTCOL + 1, kOutputWidth), static_cast<char>(CMNSTK.TERMCH));
}

}  // namespace

bool place_token() {
  std::int32_t& col = CMNMCS.OUTCOL;
  if (CMNMSY.KIND == kStringToken || CMNMSY.KIND == kOpenStringToken) {
    const bool closed = CMNMSY.KIND == kStringToken;
    place_string(closed);
    return col < (closed ? 70 : 72);
  }
  const std::string_view text = macro_token_text();
  const auto length = static_cast<std::int32_t>(text.size());
  if (col + length > kLineLimit) {
    if (length > kLineLimit - 2) {
      // No line holds it behind the blank it would be pushed with (pushed
      // back so, it would come back for ever): it begins the next line
      // alone, and is cut at the line's end when it passes it.
      if (col > 1) {
        push_symbol(CMNMSY.KIND, CMNMSY.CODE, std::string(text));
        return false;
      }
      const auto room = static_cast<std::size_t>(kOutputWidth - col);
      for (const char ch : text.substr(0, room)) put_column(++col, ch);
      if (text.size() > room) kernel::report_error(209, 1, 2);
      return false;
    }
    const std::int32_t kind = CMNMSY.KIND, code = CMNMSY.CODE;
    const std::string saved(text);
    push_symbol(kBlankToken, 0, " ");
    push_symbol(kind, code, saved);
    push_symbol(kBlankToken, 0, " ");
    return false;
  }
  for (const char ch : text) put_column(++col, ch);
  return true;
}

void build_macro_line(std::int32_t mode, bool& eof, std::int32_t* w) {
  eof = false;
  CMNMCS.RDMODE = mode;
  CMNMCS.LWIDTH = kOutputWidth;
  std::fill(std::begin(CMAMCS.OUTLIN), std::end(CMAMCS.OUTLIN), ' ');
  std::int32_t& col = CMNMCS.OUTCOL;
  col = CMNMCS.CMDSTA || (!batch() && mode == 1) ? 0 : 1;
  bool placed = false;
  bool command_start = col == 0;
  // A command's macro calls are counted from its start.
  if (command_start) CMNMCS.XCALLS = 0;
  for (;;) {
    next_macro_token(false, eof, w);
    if (eof) {
      if (placed) {
        eof = false;
        note_end_met();  // the next read meets the end
      }
      return;
    }
    CMNMCS.RDMODE = 2;
    switch (CMNMSY.KIND) {
      case kNoToken: continue;
      case kEndOfLineToken:
        // An empty line adds nothing to a batch command; in interactive
        // mode an empty line that an expansion left must not end one.
        if (!placed && (batch() || CMNMSY.SPARE == 1)) {
          col = CMNMCS.CMDSTA ? 0 : 1;
          continue;
        }
        return;
      case kBlankToken:
        if (command_start && col == 0) continue;
        if (col + 1 >= kLineLimit) return;
        ++col;
        continue;
      case kEndOfCommandToken:
        if (batch()) {
          CMNMCS.CMDSTA.set(true);
          if (placed) return;
          col = 0;
          command_start = true;
          CMNMCS.XCALLS = 0;
          continue;
        }
        if (!placed && mode == 1) continue;  // no command is open
        terminate_line();
        CMNMCS.CMDSTA.set(true);
        return;
      case kWholeLineToken:
        std::copy_n(MCSYMB.TEXT, kOutputWidth, CMAMCS.OUTLIN);
        return;
      default: break;
    }
    if (command_start && CMNMSY.KIND == kDelimiterToken && CMNMSY.LENGTH == 1 &&
        (CMNMSY.CODE == 18 || CMNMSY.CODE == 8 || CMNMSY.CODE == 9)) {
      place_token();
      placed = true;
      CMNMCS.CMDSTA.set(false);
      continue;  // the name after the mark still starts the command
    }
    if (command_start && names_define()) {
      place_token();
      copy_rest_of_line();
      CMNMCS.CMDSTA.set(false);
      return;
    }
    if ((CMNMSY.KIND == kNameToken || (CMNMSY.KIND == kBangToken && CMNMSY.CODE == 0)) &&
        CMNMCS.XPNDSW && CMNSTK.MEXPND) {
      if (const std::int32_t definition = lookup_macro(w, macro_token_text()); definition != 0) {
        begin_expansion(eof, definition, w);
        if (eof) {
          if (placed) {
            eof = false;
            note_end_met();
          }
          return;
        }
        continue;
      }
    }
    command_start = false;
    CMNMCS.CMDSTA.set(false);
    placed = true;
    if (!place_token()) return;
  }
}

std::vector<std::string> split_expansion_text(std::string_view source) {
  std::vector<std::string> lines;
  const auto n = static_cast<std::int32_t>(source.size());
  if (n <= 0) return lines;
  if (n <= kLineLimit) {
    lines.emplace_back(source);
    return lines;
  }
  std::string text(source);
  auto cls = [&](std::int32_t p) {  // 1-based; class 5 past the end
    return p > n ? 5 : CMNCHT.CLASS[static_cast<unsigned char>(text[static_cast<std::size_t>(p - 1)])];
  };
  auto name_class = [](std::int32_t c) { return c == 2 || c == 3 || c == 26 || c == 29 || c == 20; };
  auto line_of = [&](std::int32_t d, std::int32_t from, std::int32_t to) {  // text(from..to)
    std::string line(static_cast<std::size_t>(d - 1), ' ');
    if (to >= from) line.append(text, static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
    lines.push_back(std::move(line));
  };
  std::int32_t s = 1, d = 1, lim = 71;
  std::int32_t p = 1;  // the next character to scan
  while (p <= n) {
    const std::int32_t b = p - 1;
    const std::int32_t c = cls(p);
    bool quoted = false;
    if (c == 1) {
      while (p <= n && cls(p) == 1) ++p;
    } else if (c == 6 || c == 30) {
      quoted = true;
      const char q = text[static_cast<std::size_t>(p - 1)];
      ++p;
      while (p <= n) {
        if (text[static_cast<std::size_t>(p - 1)] == q) {
          if (p + 1 <= n && text[static_cast<std::size_t>(p)] == q) {
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        ++p;
      }
    } else if (c == 25) {
      ++p;
      const std::int32_t next = cls(p);
      if (next == 12 || next == 27) {
        ++p;
      } else if (next == 28 || next == 21 || next == 15) {
        ++p;
        if (cls(p) == 27) ++p;
      } else if (next == 3) {
        for (std::int32_t k = 0; k < 3 && cls(p) == 3; ++k) ++p;
      } else {
        while (p <= n && name_class(cls(p))) ++p;
      }
    } else if (c == 2 || c == 29) {
      while (p <= n && name_class(cls(p))) ++p;
    } else if (c == 3) {
      while (p <= n && cls(p) == 3) ++p;
      if (cls(p) == 26 && cls(p + 1) == 3) {
        ++p;
        while (p <= n && cls(p) == 3) ++p;
      }
      if (p <= n && (text[static_cast<std::size_t>(p - 1)] == 'E' || text[static_cast<std::size_t>(p - 1)] == 'e')) {
        std::int32_t q = p + 1;
        if (cls(q) == 8 || cls(q) == 16) ++q;
        if (cls(q) == 3) {
          p = q;
          while (p <= n && cls(p) == 3) ++p;
        }
      }
    } else if (c == 17 && cls(p + 1) == 12) {
      // A comment is blanked and scanning goes on at its blanks.
      trim_comment(std::span<char>(text.data(), text.size()), static_cast<std::size_t>(p + 1));
      continue;
    } else {
      ++p;
      const std::int32_t next = cls(p);
      if ((c == 28 && (next == 27 || next == 21)) || (c == 21 && next == 27) || (c == 15 && next == 27) ||
          (c == 12 && next == 12) || (c == 10 && (next == 12 || next == 17)))
        ++p;
    }
    // P is the position after the token's last character.
    if (p < lim) continue;
    const std::int32_t width = p - 1 - b;
    if (width <= 71) {
      if (b < s) {  // the first token of its line forms that line
        line_of(d, s, p - 1);
        s = p;
      } else {
        line_of(d, s, b);
        s = b + 1;
      }
      lim = s - 1 + 70;
      d = 2;
      continue;
    }
    // A token too wide for any line.
    while (p - s > 70) {
      if (quoted) {
        const char q = text[static_cast<std::size_t>(b)];
        std::int32_t last = s + (71 - d) - 1;  // the string's characters end in column 70
        std::string line(static_cast<std::size_t>(d - 1), ' ');
        line.append(text, static_cast<std::size_t>(s - 1), static_cast<std::size_t>(last - s + 1));
        line += q;
        line += '+';
        lines.push_back(std::move(line));
        // The next line opens the string again.
        text[static_cast<std::size_t>(last - 1)] = q;
        s = last;
      } else {
        line_of(d, s, s + 69);
        s += 70;
      }
      d = 2;
    }
    lim = s + 70;
  }
  if (s <= n) line_of(d, s, n);
  return lines;
}

void push_expansion_text(std::string_view text) {
  const std::vector<std::string> lines = split_expansion_text(text);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) push_line(*it);
}

}  // namespace zevo::macro
