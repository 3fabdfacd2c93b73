// What the benchmarks share: a private directory for their data and a
// started file layer, both gone when the benchmark program ends; a command
// file of a given size, the command source opened on one and read token by
// token; a logical
// file defined by name; a numeric variable of the active dictionary; a token
// put into a hand-made command stream; sample case values; a whole pass
// over the active file, and a work file made the active file.
#pragma once

#include <stdlib.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/transform/program_state.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::bench {

struct FileLayerSession {
  std::string dir;
  FileLayerSession() {
    char pattern[] = "/tmp/zevo-bench-XXXXXX";
    dir = mkdtemp(pattern);
    double sysmis = -DBL_MAX;
    std::uint8_t attach = 0;
    CIOINI(&sysmis, &attach, nullptr);
  }
  ~FileLayerSession() {
    FCLALL();
    std::filesystem::remove_all(dir);
  }
};

// Writes MB megabytes of commands to PATH: a mix of names, numbers, strings,
// operators, continuation lines and comments.
inline void write_command_mix(const std::string& path, std::int64_t mb) {
  std::ofstream out(path, std::ios::binary);
  const std::string block =
      "COMPUTE TOTAL = (INCOME + 1.5E3) * RATE ** 2 / 100 - 7.\n"
      "IF (AGE GE 18 AND SEX EQ 'F') GROUP = 2.\n"
      "FREQUENCIES VARIABLES=AGE SEX INCOME\n"
      "  /STATISTICS=MEAN STDDEV /* a comment */ MINIMUM MAXIMUM.\n"
      "* a comment command\n"
      "  over two lines.\n"
      "TITLE 'It''s the quarterly report' + ' for the region'.\n"
      "RECODE X1 TO X20 (1 THRU 5 = 1) (6, 7, 8 = 2) (ELSE = 0).\n";
  const std::size_t bytes = static_cast<std::size_t>(mb) << 20;
  for (std::size_t written = 0; written < bytes; written += block.size()) out << block;
}

// The command source of a batch job at FILE's first line, the lines read
// not echoed: the file becomes the input unit (the previous one let go).
inline void open_command_source(const std::string& file) {
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
  CMNIO.KIND = 1;
  zevo::blocks::set_text(CMNIO.FNAME, file);
  zevo::blocks::blank(CMNIO.STDNAM);
  zevo::blocks::blank(CMNIO.RECFM);
  if (CMNSYS.INUNIT > 0) {
    std::int32_t handle = CMNSYS.INUNIT;
    FUNDEF(&handle);
  }
  std::int32_t handle = 0, flag = 0, rc = 0, mode = 1;
  FDEFIN2(&handle, "COMMANDS", &flag, &rc);
  FOPEN2(&handle, &mode, &rc);
  CMNSYS.INUNIT = handle;
  CMNSYS.OUTUNT[3] = -1;
  CMNGLB.INTACT.set(false);
  CMNSYS.ATTACH.set(false);
  SSINIT();
}

// Reads the commands of the command source up to FINISH token by token, as
// the dispatcher does; the number of tokens, each command's end counted.
inline std::int64_t read_command_tokens() {
  std::uint8_t list = 0;
  std::int64_t count = 0;
  SSCONC(nullptr);
  for (;;) {
    while (CMASYS.CMDWRD[0] == ' ') SSCONC(nullptr);
    if (std::memcmp(CMASYS.CMDWRD, "FINISH ", 7) == 0) break;
    CMNSYS.CMDRDY.set(false);
    do {
      SSNXT2(&list, nullptr);
      ++count;
    } while (CMNSYM.TYPE != zevo::blocks::kEndOfCommand);
    if (!CMNSYS.CMDRDY) SSCONC(nullptr);
  }
  return count;
}

// Defines logical file NAME as FILE of KIND; its handle.
inline std::int32_t define_file(const std::string& name, const std::string& file, std::int32_t kind) {
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
  CMNIO.KIND = kind;
  std::memset(CMNIO.FNAME, ' ', sizeof CMNIO.FNAME);
  std::memcpy(CMNIO.FNAME, file.data(), file.size());
  char field[8];
  std::memset(field, ' ', 8);
  std::memcpy(field, name.data(), name.size());
  std::int32_t handle = 0, flag = -1, rc = -1;
  FDEFIN2(&handle, field, &flag, &rc);
  return handle;
}

// Appends the numeric variable NAME, F8.2, to the active dictionary;
// EXPECTED is the number of variables the caller means to define (0 when
// not known).
inline void define_numeric_variable(std::int32_t* w, const char* name, std::int32_t expected = 0) {
  constexpr std::int32_t kF8_2 = 5 * 65536 + 8 * 256 + 2;
  std::memset(CMADIC.NAME, ' ', sizeof CMADIC.NAME);
  std::memcpy(CMADIC.NAME, name, std::strlen(name));
  CMNDIC.WIDTH = 0;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = kF8_2;
  CMNDIC.MISCOD = 0;
  CMNDIC.VLSNUM = 0;
  CMNDIC.VRLPOS = 0;
  std::int32_t n = 0;
  DICPUT(&n, &expected, w);
}

// A fresh workspace of CELLS cells whose active dictionary holds the numeric
// VARIABLES, and an empty program compiled into End Case with interactive
// error handling.
inline void start_program(std::int32_t* w, std::int32_t cells, std::initializer_list<const char*> variables) {
  INMEM(&cells, w);
  DIINIT();
  for (const char* name : variables) define_numeric_variable(w, name);
  CMNOBV = zevo::blocks::CmnObv{};
  for (std::int32_t& label : CMNOBV.LABCNT) label = 1;
  CMNOBV.AREA[0] = CMNDIC.HANDLE;
  CMNTPM = zevo::blocks::CmnTpm{};
  CMNTPM.CURSEC = zevo::blocks::kEndCaseSection;
  CMNTLC = zevo::blocks::CmnTlc{};
  CMNGLB.EDMODE.set(true);
}

// Appends a token of TYPE, CODE, TEXT and VALUE, read on LINE, to stream S.
inline void put_token(std::int32_t* w, std::int32_t s, std::int32_t type, std::int32_t code, const char* text,
                      double value = 0, std::int32_t line = 1) {
  CMNSYM.TYPE = type;
  CMNSYM.CODE = code;
  CMNSYM.VALUE = value;
  CMNSYM.LENGTH = static_cast<std::int32_t>(std::strlen(text));
  CMNSYM.LINE = line;
  CMNSYM.COLUMN = 1;
  std::memset(CMASYM.TEXT, ' ', sizeof CMASYM.TEXT);
  std::memcpy(CMASYM.TEXT, text, std::strlen(text));
  zevo::command::put_token(w, s);
}

// N values the same on every run: mostly small integers, some fractions.
inline std::vector<double> sample_values(std::size_t n) {
  std::vector<double> values(n);
  std::uint64_t state = 7;
  for (double& v : values) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    v = (state >> 61) < 6 ? static_cast<double>(static_cast<int>(state >> 40) % 100)
                          : static_cast<double>(state >> 20) / 1024.0;
  }
  return values;
}

// Value slot SLOT of the case vector of workspace W.
inline void set_case_value(std::int32_t* w, std::int32_t slot, double v) {
  std::memcpy(reinterpret_cast<char*>(w) + (std::int64_t{CMNGLB.CASVEC} + slot - 2) * 8, &v, 8);
}
inline double case_value(const std::int32_t* w, std::int32_t slot) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(w) + (std::int64_t{CMNGLB.CASVEC} + slot - 2) * 8, 8);
  return v;
}

// Stores the compiled program of W on a program file in DIR and lays out
// the pass areas as a data pass does; false when either fails.
inline bool load_program(std::int32_t* w, const std::string& dir) {
  CMNGLB.PRGHDL = define_file("PROGRAM", dir + "/program", 3);
  std::int32_t handle = CMNGLB.PRGHDL, mode = 2, rc = 0;
  CMNIO.KIND = 3;
  FOPEN2(&handle, &mode, &rc);
  if (rc != 0) return false;
  zevo::transform::write_sections(zevo::memory::Workspace(w));
  CMNGLB.NEXTRA = 0;
  OBREPL(w, &rc);
  return rc == 0;
}

// Makes the work file written on IN (CASES cases of VARIABLES numeric
// values, COMPRESSED or not) the active file; the next pass writes OUT.
inline void take_work_file(std::int32_t in, std::int32_t out, bool compressed, std::int32_t variables,
                           std::int32_t cases) {
  CMNSYS.INHDL = CMNSYS.SPRHDL = in;
  CMNSYS.OUTHDL = out;
  CMNSYS.CMPWRK.set(compressed);
  CMNSYS.CMPOUT.set(compressed);
  CMNSYS.DATDEF.set(true);
  CMNSYS.WRKFIL.set(true);
  CMNSYS.NVPC = CMNSYS.NVDICT = CMNSYS.RECLEN = variables;
  CMNSYS.NCASES = cases;
  CMNGLB.NCASLM = -1;
  CMNGLB.PAGWID = 80;
}

// One whole procedure's pass over the active file, as a procedure makes it:
// lays out the pass, reads every case and cleans up after it; the number of
// cases delivered.
inline std::int64_t pass_active_file(std::int32_t* w) {
  OBINIT(w);
  OBPINI(w);
  std::int64_t delivered = 0;
  for (;;) {
    OBSERV(w);
    if (CMNGLB.ENDDAT) break;
    if (!CMNGLB.NEWSPL) ++delivered;
  }
  OBPEND(w);
  std::uint8_t due = 0;
  TRENDP(w, &due);
  return delivered;
}

}  // namespace zevo::bench
