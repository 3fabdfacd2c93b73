// The stand-in file procedures of ZEVOWFIL.DLL, built on the engine's
// exports as a real procedure library is: GET FILE (GETFIL) reads a system
// file's dictionary and makes the file the active file, its cases read in
// place; SAVE OUTFILE (SAVE) writes the active file as a system file with a
// data pass of its own. The routine SAVE also stands for XSAVE; the command
// word tells them apart. Used by tests and examples only.
#include <stdint.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/export.h"
#include "zevo/files.h"
#include "zevo/notices.h"
#include "zevo/parsing.h"
#include "zevo/system_files.h"
#include "zevo/transform.h"
#include "platform/proclibs/command_tokens.h"
#include "platform/proclibs/every_case.h"
#include "platform/proclibs/xsave_command.h"

using zevo::proclibs::at_end;
using zevo::proclibs::EveryCase;
using zevo::proclibs::is_name;
using zevo::proclibs::is_special;
using zevo::proclibs::report;
using zevo::proclibs::token;
using zevo::proclibs::Tokens;

namespace {

constexpr int32_t kSubcommandExpected = 3015;
constexpr int32_t kSystemFileExtension = 9;
constexpr int32_t kEqualsCode = 3;
constexpr int32_t kSlashCode = 11;

// A name token that abbreviates WORD to at least three characters.
bool is_keyword(std::string_view word) {
  const std::string_view t = token();
  return is_name() && t.size() >= 3 && t.size() <= word.size() &&
         word.substr(0, t.size()) == t;
}

// Keeps the full name of the file behind HANDLE as the active file's name
// (the front end shows it as the data window's title).
void keep_file_name(int32_t handle) {
  char eight[8];
  FINFO2(&handle, eight);
  std::string name(CMNIO.FNAME, sizeof CMNIO.FNAME);
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.empty()) return;
  if (char* full = realpath(name.c_str(), nullptr)) {
    name = full;
    std::free(full);
  }
  int32_t length = static_cast<int32_t>(name.size());
  IPCAFN(name.c_str(), &length);
}

// Steps past "KEYWORD =" when the current token is KEYWORD; the number of
// tokens stepped over.
int32_t keyword_value(std::string_view keyword, Tokens& in) {
  if (!is_keyword(keyword)) return 0;
  in.next();
  if (!is_special(kEqualsCode)) return 1;
  in.next();
  return 2;
}

void get_file(int32_t* w) {
  Tokens in(w);
  if (!in.s) return;
  in.next();
  // The file is token 2 of the stream, after the command name, or follows
  // "FILE =". Anything after it fails the command before the file is read,
  // so that nothing of the file is listed.
  int32_t file_token = 2 + keyword_value("FILE", in);
  in.next();
  if (!at_end()) {
    report(kSubcommandExpected, 3);
    return;
  }
  int32_t before_file = file_token - 1;
  SSETPT(w, &in.s, &before_file);
  in.next();
  const int32_t old = CMNDIC.HANDLE;
  uint8_t fail = 0;
  DICNEW(w, &fail);
  if (fail) {
    report(18, 1);
    return;
  }
  uint8_t newset = 0, issys = 0, failed = 0;
  int32_t spare = 0;
  // The reader sets the weight from the file's header; a GET that fails
  // leaves the working file's.
  const int32_t weight = CMNGLB.WGTVAR;
  FIVISF(w, &newset, &spare, &issys, &failed);
  if (failed) {
    int32_t none = 0;
    DICTRU(&none, w);
    CMNDIC.HANDLE = old;
    DICGNV(w);
    CMNGLB.WGTVAR = weight;
    return;
  }
  // A file of the earlier product is read in place by its own case reader.
  const bool earlier_product = !issys;
  int32_t dictionary = CMNDIC.HANDLE, file = CMNFIL.HANDLE, position = 0;
  if (earlier_product)
    FPCNOTE(&file, &position);
  else
    FBNOTE(&file, &position);
  CMNDIC.HANDLE = old;
  uint8_t compressed = CMNFIL.COMPRS ? 1 : 0, notify = 1;
  int32_t count = CMNFIL.NCASES;
  // The header blocks keep what the reader found; OBNEWF keeps them.
  char date[9], time[8], label[64];
  std::memcpy(date, CMAFIL.DATE, 9);
  std::memcpy(time, CMAFIL.TIME, 8);
  std::memcpy(label, CMAFIL.LABEL, 64);
  // The new working file clears the committed weight; the file's own
  // weight, which the reader took from its header, becomes the weight.
  const int32_t file_weight = CMNGLB.WGTVAR;
  OBNEWF(w, &dictionary, &file, &position, &compressed, &count, &notify);
  CMNGLB.WGTCOM = file_weight;
  if (CMNGLB.WGTVAR != file_weight) {
    CMNGLB.WGTVAR = file_weight;
    IPCWGT(&CMNGLB.WGTVAR);
  }
  keep_file_name(file);
  std::memcpy(CMAFIL.DATE, date, 9);
  std::memcpy(CMAFIL.TIME, time, 8);
  std::memcpy(CMAFIL.LABEL, label, 64);
  CMNSYS.PCFILE.set(earlier_product);
}

// SAVE's output file: a handle of its own even when the file named is the
// one the active file is read from, so that reading goes on from the old
// file while the new one is written beside it. ALIAS is set when the
// handle was made here (undefined again at the end). Any other file that is
// open is in use by the pending program (an input of a merge, an XSAVE
// file): its one handle cannot be written while the pass reads or writes
// it, so the command is refused (33) before anything is written.
int32_t output_handle(bool& alias) {
  alias = false;
  int32_t handle = 0, access = 2, allow_open = 0, extension = kSystemFileExtension, rc = 0;
  FILREF(&handle, &access, &allow_open, &extension, &rc);
  const bool input = rc == 40 || (rc == 0 && CMNSYS.EXTPOS != 0 && handle == CMNSYS.INHDL);
  if (rc != 0 && !input) {
    report(rc, 3);
    return 0;
  }
  if (!input) return handle;
  int32_t in = CMNSYS.INHDL;
  char name[8];
  FINFO2(&in, name);
  CMNIO.KIND = 0;
  int32_t alias_handle = 0, flag = 0;
  FDEFIN2(&alias_handle, "  SVOUT ", &flag, &rc);
  if (rc != 0) {
    report(rc, 3);
    return 0;
  }
  alias = true;
  return alias_handle;
}

// Writes the cases of one data pass. Returns 0, the number of the first
// failed write (whose platform text the file layer has listed), or -1 when
// the pass did not open. COUNT gets the cases written. A case of zero,
// negative or missing weight is a case of the file all the same: the file
// keeps it, and it is not warned of.
int32_t write_cases(int32_t* w, int32_t handle, uint8_t compress, int32_t& count) {
  CMNGLB.KEEPBW.set(true);
  OBPINI(w);
  if (!CMNOBV.PASOPN) return -1;
  DICGNV(w);
  int32_t slots = CMNDIC.NENTRY, size = 8, rc = 0;
  for (;;) {
    OBSERV(w);
    if (CMNGLB.ENDDAT) break;
    if (CMNGLB.NEWSPL) continue;
    const double* values = reinterpret_cast<const double*>(w) + (CMNGLB.CASVEC - 1);
    if (rc == 0) rc = FBWRTR(&handle, values, &slots, &size, &compress);
    if (rc == 0) ++count;
  }
  OBPEND(w);
  CMNOBV.BADWGT.set(false);
  return rc;
}

void save_file(int32_t* w) {
  Tokens in(w);
  if (!in.s) return;
  in.next();
  keyword_value("OUTFILE", in);
  bool alias = false;
  int32_t handle = output_handle(alias);
  if (handle == 0) return;
  uint8_t compress = 1;
  bool bad = false;
  for (in.next(); !at_end() && !bad; in.next()) {
    if (is_special(kSlashCode)) continue;
    if (is_keyword("COMPRESSED")) {
      compress = 1;
    } else if (is_keyword("UNCOMPRESSED")) {
      compress = 0;
    } else {
      report(kSubcommandExpected, 3);
      bad = true;
    }
  }
  auto let_go = [&] {
    if (alias) FUNDEF(&handle);
  };
  if (bad) return let_go();
  EveryCase every_case;
  OBINIT(w);
  if (CMNGLB.NOPASS || CMNGLB.SYNCHK || !CMNOBV.AREADY) return let_go();
  EveryCase::lift_use_period();
  CMNIO.KIND = 2;
  int32_t mode = 2, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  if (rc != 0) {
    int32_t level = -4;
    FIOER1(&handle, &rc, &level);
    return let_go();
  }
  try {
    uint8_t nodocs = 0, varsets = 1, daterec = 1;
    SVDICR(&handle, &compress, &nodocs, &varsets, &daterec, &rc, w);
    int32_t count = 0;
    if (rc != 0) {
      report(rc, 2);
    } else {
      rc = write_cases(w, handle, compress, count);
      if (rc == 0) rc = FBFLSH(&handle);
      // A failed write fails the command, by its number.
      if (rc > 0) {
        int32_t level = -4;
        FIOER1(&handle, &rc, &level);
      }
    }
    if (rc == 0) {
      SVNCAS(w, &handle, &count);
      keep_file_name(handle);
    } else {
      int32_t ignored = 0;
      FDELET(&handle, &ignored);
    }
  } catch (...) {
    // An interrupt or an abandoned pass: the file written so far goes.
    int32_t ignored = 0;
    FDELET(&handle, &ignored);
    let_go();
    throw;
  }
  let_go();
}

}  // namespace

extern "C" ZEVO_API void GETFIL(int32_t* w) { get_file(w); }

// SAVE serves SAVE OUTFILE and XSAVE, told apart by the command's name.
extern "C" ZEVO_API void SAVE(int32_t* w) {
  if (std::strncmp(CMASYS.CMDNAM, "XSAVE ", 6) == 0) return compile_xsave(w);
  save_file(w);
}
