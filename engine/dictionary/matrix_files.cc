// Matrix files (exported in zevo/matrix_files.h): the matrix dictionary is a
// second variable list sharing the working file's labels; rows are built in
// a workspace buffer of 8-byte values and written as compressed or plain
// cases of a system file, or read back from one or from the working file.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace.h"
#include "zevo/casepass.h"
#include "zevo/clock.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/matrix_files.h"
#include "zevo/system_files.h"
#include "zevo/text.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace {

using zevo::kernel::report_error;
using zevo::memory::Workspace;

constexpr std::int32_t kNoInput = 5270;
constexpr std::int32_t kNoInputRoom = 5271;
constexpr std::int32_t kNotInMatrix = 5272;
constexpr std::int32_t kPastRowEnd = 5273;
constexpr std::int32_t kRowFull = 5274;
constexpr std::int32_t kTooManySaved = 5275;
constexpr std::int32_t kBeforeRowStart = 5276;
constexpr std::int32_t kNoRowRoom = 10627;
// Room used in CMNMTI.SAVED for the values that identify a group: first those before ROWTYPE_,
// then the factors, with no slot for ROWTYPE_ itself.
constexpr int kSaved = 8;

Workspace ws(std::int32_t* w) { return Workspace(static_cast<void*>(w)); }

// Makes dictionary DICT active until it goes out of scope; the dictionary
// active before is active again afterwards.
class ActiveDictionary {
 public:
  // DICGNV has to follow the change of handle, since code in the scope goes on to use
  // CMNDIC.NENTRY of the new dictionary. The current variable is meant to survive the switch:
  // append_current puts it straight afterwards.
  ActiveDictionary(std::int32_t dict, std::int32_t* w) : w_(w), previous_(CMNDIC.HANDLE) {
    CMNDIC.HANDLE = dict;
    DICGNV(w_);
  }
  // Brings back the handle, but does not fetch the variable that was current before; callers
  // needing one must get it again.
  ~ActiveDictionary() {
    CMNDIC.HANDLE = previous_;
    DICGNV(w_);
  }
  // A copy would restore the earlier dictionary a second time, possibly in the middle of another
  // scope.
  ActiveDictionary(const ActiveDictionary&) = delete;
  ActiveDictionary& operator=(const ActiveDictionary&) = delete;

 private:
  std::int32_t* w_;
  std::int32_t previous_;
};

// Rows hold 8-byte values only, so text travels as the bit pattern of a double. Exactly 8 bytes
// are read, which means shorter names must arrive padded with blanks. Such a value is to be
// compared by its bytes, not as a number.
double chars8(const char* text) {
  double v;
  std::memcpy(&v, text, 8);
  return v;
}
double blanks8() { return chars8("        "); }

void set_name(std::string_view name) {
  std::memset(CMADIC.NAME, ' ', 8);
  std::memcpy(CMADIC.NAME, name.data(), std::min<std::size_t>(8, name.size()));
}

// The current variable as a plain one of WIDTH (0 numeric) and format
// TYPE.WIDTH.DECIMALS: no label, value labels or missing values.
void set_plain(std::string_view name, std::int32_t width, std::int32_t type, std::int32_t fw,
               std::int32_t decimals) {
  set_name(name);
  CMNDIC.WIDTH = width;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = DIFENC(&type, &fw, &decimals);
  CMNDIC.VRLPOS = 0;
  CMNDIC.VLSNUM = 0;
  CMNDIC.MISCOD = 0;
}

// Appends the current variable to the matrix dictionary, with the
// continuation entries of a string wider than 8.
void append_current(std::int32_t* w) {
  ActiveDictionary matrix(CMNMTX.DICT, w);
  std::int32_t zero = 0, expected = 0;
  // Kept aside because set_plain below overwrites CMNDIC.WIDTH with -1.
  const std::int32_t width = CMNDIC.WIDTH;
  DICPUT(&zero, &expected, w);
  // A string of width 20 fills (20 + 7) / 8 = 3 values, so two continuation entries follow the
  // first. A numeric variable, width 0, gets none.
  for (std::int32_t k = 1; k < (width + 7) / 8; ++k) {
    set_plain("", -1, 0, 0, 0);
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = 0;
    DICPUT(&zero, &expected, w);
  }
}

// Working-file variable N as the current variable.
void get_working(std::int32_t n, std::int32_t* w) { DICGET(&n, w); }

// These come first in the dictionary, in the same order in which begin_row places their values.
void add_split_variables(std::int32_t* w) {
  for (std::int32_t i = 0; i < CMNGLB.NSPLIT; ++i) {
    get_working(CMNGLB.SPLVAR[i], w);
    append_current(w);
  }
}
void add_string8(std::string_view name, std::int32_t* w) {
  set_plain(name, 8, 1, 8, 0);
  append_current(w);
}

// Steps 1, 2 and 4 of every beginning: counts, the empty dictionary and the
// row buffer; ADD puts the variables between.
template <typename Add>
void begin_dictionary(std::int32_t nvals, std::int32_t errlevel, std::int32_t* w, Add add) {
  CMNMTX.NROWS = 0;
  CMNMTX.NPLACE = 0;
  CMNMTX.NVALS = nvals;
  DICRDI(&CMNMTX.DICT, w);
  CMNMTX.COMPRS.set(static_cast<bool>(CMNSYS.CMPSET));
  // Without a dictionary no variables are added, but control still reaches the shared failure
  // branch below, so both failures end in one report.
  if (CMNMTX.DICT != 0) add();
  std::int32_t eight = 8, got = 0;
  CMNMTX.ROWBUF = 0;
  GETMEM(&CMNMTX.ROWBUF, &eight, &CMNMTX.NVALS, &eight, &got, w);
  if (got < CMNMTX.NVALS || CMNMTX.DICT == 0) {
    // GETMEM may grant fewer values than asked; what it did grant is given back, and ROWBUF 0 then
    // tells place and MTXWRT that there is no row.
    FREMEM(&CMNMTX.ROWBUF, &eight, &eight, &got, w);
    CMNMTX.ROWBUF = 0;
    report_error(kNoRowRoom, 2, errlevel);
  }
}

// Places V as the next value of the row; false when the row is full.
bool place(double v, std::int32_t* w) {
  // NPLACE counts the values already in the row, so it is also the offset of the next one and must
  // stay below NVALS. A value that does not fit is reported and dropped.
  if (CMNMTX.ROWBUF <= 0 || CMNMTX.NPLACE >= CMNMTX.NVALS) {
    report_error(kRowFull, 1, 3);
    return false;
  }
  ws(w).set_real(CMNMTX.ROWBUF + CMNMTX.NPLACE, v);
  ++CMNMTX.NPLACE;
  return true;
}

// Starts the row over and fills its leading part: split values, row type, factors. With two split
// variables and one factor these are positions 1-2, 3 and 4, and the caller's next value goes to
// 5. The order must match the one in which the dictionary was begun.
void begin_row(const char* rowtype, std::int32_t nfac, const double* facvals, std::int32_t* w) {
  CMNMTX.NPLACE = 0;
  for (std::int32_t i = 0; i < CMNGLB.NSPLIT; ++i) place(CMNGLB.SPLVAL[i], w);
  place(chars8(rowtype), w);
  for (std::int32_t i = 0; i < nfac; ++i) place(facvals[i], w);
}

// The name of continuous variable VARIDX: entry NFAC + VARIDX + NSPLIT + 2
// of the matrix dictionary; false when there is none.
bool continuous_name(std::int32_t varidx, std::int32_t nfac, double& name, std::int32_t* w) {
  ActiveDictionary matrix(CMNMTX.DICT, w);
  // The 2 stands for ROWTYPE_ and VARNAME_. With one split variable and two factors, entries 1 to
  // 5 are the split, ROWTYPE_, the factors and VARNAME_, so continuous variable 1 is entry 2 + 1 +
  // 1 + 2 = 6.
  std::int32_t k = nfac + varidx + CMNGLB.NSPLIT + 2;
  if (k < 1 || k > CMNDIC.NENTRY) return false;
  DICGET(&k, w);
  name = chars8(CMADIC.NAME);
  return true;
}

void count_row(const char* rowtype, std::int32_t varidx, bool hasvar, std::uint8_t* err, std::int32_t nfac,
               const double* facvals, std::int32_t* w) {
  *err = 0;
  begin_row(rowtype, nfac, facvals, w);
  if (!hasvar) {
    place(blanks8(), w);
    return;
  }
  double name = 0;
  if (continuous_name(varidx, nfac, name, w)) {
    place(name, w);
  } else {
    *err = 1;
    // Nothing is placed for the name here, so a caller must look at ERR before going on: the next
    // MTXVOB value would take the name's position. MTXCRR differs, placing blanks after the same
    // report.
    report_error(kNotInMatrix, 1, 3);
  }
}

void matrix_label(const char* text) {
  std::memset(CMAFIL.LABEL, ' ', sizeof CMAFIL.LABEL);
  std::memcpy(CMAFIL.LABEL, text == nullptr ? "MATRIX FILE" : "MATRIX FILE ", text == nullptr ? 11 : 12);
  // Always copies 52 characters, whatever TEXT holds, so the caller must supply that many; with
  // the 12 before them the label takes 64.
  if (text != nullptr) std::memcpy(CMAFIL.LABEL + 12, text, 52);
}

// Opens the matrix file and has SVDIC write the matrix dictionary as its header. The working
// file's own description is borrowed for this: the count, weight, compression, date, time and
// label are saved, replaced for the call and put back. A failed open returns before any of them is
// touched. TEXT selects both the label and the way an open error is reported.
void write_dictionary(std::int32_t* w, const char* text) {
  if (text != nullptr) {
    char name[8];
    FINFO2(&CMNMTX.HANDLE, name);
  }
  CMNIO.KIND = 2;
  std::int32_t mode = 2, rc = 0;
  FOPEN2(&CMNMTX.HANDLE, &mode, &rc);
  if (rc != 0) {
    if (text != nullptr) {
      std::int32_t level = 3;
      FIOER1(&CMNMTX.HANDLE, &rc, &level);
    } else {
      report_error(rc, 1, 3);
    }
    return;
  }
  const std::int32_t ncases = CMNFIL.NCASES, weight = CMNGLB.WGTVAR;
  const bool compressed = static_cast<bool>(CMNFIL.COMPRS);
  const zevo::blocks::CmaFil texts = CMAFIL;
  // The rows are written after the dictionary, so their number is not known yet.
  CMNFIL.NCASES = -1;
  CCLOCK(CMAFIL.DATE, sizeof CMAFIL.DATE, CMAFIL.TIME, sizeof CMAFIL.TIME);
  matrix_label(text);
  CMNFIL.COMPRS.set(static_cast<bool>(CMNMTX.COMPRS));
  // WGTVAR numbers a variable of the working file and would point at an unrelated entry of the
  // matrix dictionary.
  CMNGLB.WGTVAR = 0;
  {
    // The inner block makes the previous dictionary active again before the working file's values
    // are restored.
    ActiveDictionary matrix(CMNMTX.DICT, w);
    std::uint8_t compress = CMNMTX.COMPRS ? 1 : 0, nodocs = 1, varsets = 0;
    SVDIC(&CMNMTX.HANDLE, &compress, &nodocs, &varsets, w);
  }
  CMNFIL.NCASES = ncases;
  std::memcpy(CMAFIL.DATE, texts.DATE, sizeof texts.DATE);
  std::memcpy(CMAFIL.TIME, texts.TIME, sizeof texts.TIME);
  std::memcpy(CMAFIL.LABEL, texts.LABEL, sizeof texts.LABEL);
  CMNFIL.COMPRS.set(compressed);
  CMNGLB.WGTVAR = weight;
}

void make_working_file(std::int32_t* w, const char* text) {
  // Read before OBNEWF and stored again after it, so the number of split variables does not depend
  // on what that call leaves there.
  const std::int32_t n = CMNGLB.NSPLCM;
  std::int32_t file = 0, mode = 0;
  std::uint8_t compressed = CMNMTX.COMPRS ? 1 : 0, notify = 1;
  OBNEWF(w, &CMNMTX.DICT, &file, &mode, &compressed, &CMNMTX.NROWS, &notify);
  if (n == 0) {
    CMNGLB.NSPLIT = CMNGLB.NSPLCM = 0;
  } else {
    CMNGLB.NSPLCM = n;
    // The split variables were put first into the matrix dictionary, so in the new working file
    // they are simply variables 1 to N, whatever their numbers were before.
    for (std::int32_t i = 0; i < n; ++i) CMNGLB.SPLVAR[i] = CMNGLB.SPLCOM[i] = i + 1;
  }
  CMNGLB.WGTVAR = CMNGLB.WGTCOM = 0;
  std::memset(CMAFIL.FHNAME, ' ', sizeof CMAFIL.FHNAME);
  CCLOCK(CMAFIL.DATE, sizeof CMAFIL.DATE, CMAFIL.TIME, sizeof CMAFIL.TIME);
  matrix_label(text);
}

// Empties dictionary DICT when it is not the active one.
void empty_other(std::int32_t& dict, std::int32_t* w) {
  // The active dictionary is left alone and DICT keeps its handle; otherwise the dictionary is cut
  // to no entries and DICT becomes 0.
  if (dict <= 0 || dict == CMNDIC.HANDLE) return;
  {
    ActiveDictionary other(dict, w);
    std::int32_t none = 0;
    DICTRU(&none, w);
  }
  dict = 0;
}

// The current case of the pass as the row: its first NVALS values.
void case_as_row(std::int32_t* w) {
  // Copying the case into ROWBUF lets the readers of a row work the same way whether it came from
  // a matrix file or from the working file.
  Workspace s = ws(w);
  for (std::int32_t i = 0; i < CMNMTI.NVALS; ++i) s.set_real(CMNMTI.ROWBUF + i, s.real(CMNGLB.CASVEC + i));
}

double row_value(std::int32_t i, std::int32_t* w) { return ws(w).real(CMNMTI.ROWBUF + i - 1); }

}  // namespace

extern "C" {

// Zero means "none" for the handles and buffers: MTXOPN, MTXOBV, MTXWRT and the closing calls test
// for it, so this must run before them.
ZEVO_API void MTXINI(void) {
  CMNMTI.ACTIVE.set(false);
  CMNMTI.HANDLE = CMNMTI.DICT = CMNMTI.ROWBUF = CMNMTI.MAPVEC = CMNMTI.NVALS = CMNMTI.PROC2 = CMNMTI.RTPOS = 0;
  CMNMTX.TOWORK.set(false);
  CMNMTX.HANDLE = CMNMTX.DICT = CMNMTX.ROWBUF = CMNMTX.NVALS = CMNMTX.NROWS = 0;
}

ZEVO_API void MTXMRD(int32_t* ncont, int32_t* w, int32_t* nfac, const int32_t* faclist, int32_t* errlevel) {
  // One value for each split variable, factor and continuous variable, plus ROWTYPE_ and VARNAME_:
  // 3 continuous, 2 factors and 1 split give 8. The continuous variables are only counted here;
  // MTXVAR appends them afterwards, and they must follow VARNAME_ for continuous_name to find
  // them.
  begin_dictionary(*ncont + *nfac + CMNGLB.NSPLIT + 2, *errlevel, w, [&] {
    add_split_variables(w);
    add_string8("ROWTYPE_", w);
    for (std::int32_t i = 0; i < *nfac; ++i) {
      get_working(faclist[i], w);
      append_current(w);
    }
    add_string8("VARNAME_", w);
  });
}

ZEVO_API void MTXFAC(int32_t* ncont, int32_t* w) {
  begin_dictionary(*ncont + CMNGLB.NSPLIT + 2, 4, w, [&] {
    add_split_variables(w);
    add_string8("ROWTYPE_", w);
    // A numeric FACTOR_ stands where the other layouts have VARNAME_; MTXFTR fills it with the
    // factor number.
    set_plain("FACTOR_", 0, 5, 8, 0);
    append_current(w);
  });
}

ZEVO_API void MTXMPD(int32_t* ncont, int32_t* w, int32_t* idwidth, int32_t* idvar, int32_t* errlevel,
                     uint8_t* genericid) {
  const bool generic = *genericid != 0, own = !generic && *idvar > 0;
  // Values the identifier takes in a row: 1 for the generic ID, none without an identifier,
  // otherwise one for each 8 characters begun, so a width of 20 takes 3.
  const std::int32_t idvals = generic ? 1 : own ? (*idwidth + 7) / 8 : 0;
  begin_dictionary(*ncont + CMNGLB.NSPLIT + 2 + idvals, *errlevel, w, [&] {
    add_split_variables(w);
    add_string8("ROWTYPE_", w);
    if (generic) add_string8("ID", w);
    if (own) {
      get_working(*idvar, w);
      std::int32_t type = 1, decimals = 0;
      // The caller's width replaces the variable's own, so that append_current makes as many
      // entries as IDVALS has counted.
      CMNDIC.WIDTH = *idwidth;
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = DIFENC(&type, idwidth, &decimals);
      append_current(w);
    }
    add_string8("VARNAME_", w);
  });
}

// Appends working variable N to the matrix dictionary unless its name is already there, in which
// case EXISTS is 1 and nothing is added. The variable label is kept, while the format becomes type
// 5, width 10 with 7 decimals, and value labels and missing values are dropped.
ZEVO_API void MTXVAR(int32_t* n, uint8_t* exists, int32_t* w) {
  get_working(*n, w);
  std::int32_t type = 5, width = 10, decimals = 7;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = DIFENC(&type, &width, &decimals);
  CMNDIC.MISCOD = 0;
  CMNDIC.VLSNUM = 0;
  char name[8];
  std::memcpy(name, CMADIC.NAME, 8);
  std::int32_t found = 0;
  {
    ActiveDictionary matrix(CMNMTX.DICT, w);
    // The search makes a found entry current; the variable is set again.
    const zevo::blocks::CmnDic entry = CMNDIC;
    DICSCH(&found, name, 8, w);
    if (found == 0) {
      // The block copy that follows brings back the variable but would also overwrite what
      // describes the dictionary itself, so these three are carried across it.
      const std::int32_t handle = CMNDIC.HANDLE, nentry = CMNDIC.NENTRY, nvars = CMNDIC.NVARS;
      CMNDIC = entry;
      CMNDIC.HANDLE = handle;
      CMNDIC.NENTRY = nentry;
      CMNDIC.NVARS = nvars;
      std::memcpy(CMADIC.NAME, name, 8);
      std::int32_t zero = 0, expected = 0;
      DICPUT(&zero, &expected, w);
    }
  }
  *exists = found != 0 ? 1 : 0;
}

ZEVO_API void MTXCNT(int32_t* varidx, uint8_t* hasvar, uint8_t* err, int32_t* w, int32_t* nfac,
                     const double* facvals) {
  count_row("COUNT   ", *varidx, *hasvar != 0, err, *nfac, facvals, w);
}
ZEVO_API void MTXNOC(int32_t* varidx, uint8_t* hasvar, uint8_t* err, int32_t* w, int32_t* nfac,
                     const double* facvals) {
  count_row("N       ", *varidx, *hasvar != 0, err, *nfac, facvals, w);
}
// A row of means belongs to no single variable, so the name position is blank; the caller adds the
// means with MTXVOB.
ZEVO_API void MTXMEA(int32_t* w, int32_t* nfac, const double* facvals) {
  begin_row("MEAN    ", *nfac, facvals, w);
  place(blanks8(), w);
}
ZEVO_API void MTXSTD(int32_t* w, int32_t* nfac, const double* facvals) {
  begin_row("STDDEV  ", *nfac, facvals, w);
  place(blanks8(), w);
}
ZEVO_API void MTXCRR(int32_t* varidx, const char* rowtype, int32_t* w, int32_t* nfac, const double* facvals) {
  begin_row(rowtype, *nfac, facvals, w);
  double name = blanks8();
  // After the report NAME is still blank and is placed all the same, so the row keeps its layout.
  if (!continuous_name(*varidx, *nfac, name, w)) report_error(kNotInMatrix, 1, 3);
  place(name, w);
}
ZEVO_API void MTXREC(const char* varname, const char* rowtype, int32_t* w, int32_t* nfac, const double* facvals) {
  begin_row(rowtype, *nfac, facvals, w);
  place(chars8(varname), w);
}
ZEVO_API void MTXFTR(int32_t* factorno, const char* rowtype, int32_t* w) {
  begin_row(rowtype, 0, nullptr, w);
  place(static_cast<double>(*factorno), w);
}

// Adds the next value after those begun by one of the row calls above; the order of calls is the
// order in the row.
ZEVO_API void MTXVOB(double* value, int32_t* w) { place(*value, w); }

ZEVO_API void MTXWRT(int32_t* w) {
  if (CMNMTX.ROWBUF <= 0) return;
  std::int32_t eight = 8;
  std::uint8_t compress = CMNMTX.COMPRS ? 1 : 0;
  // ROWBUF counts 8-byte values and the workspace address counts 4-byte cells, both from 1: value
  // 5 starts at cell 2 * 5 - 1 = 9. NVALS values are written whatever NPLACE is, so the row must
  // be filled first.
  const std::int32_t rc =
      FBWRTR(&CMNMTX.HANDLE, ws(w).address(2 * CMNMTX.ROWBUF - 1), &CMNMTX.NVALS, &eight, &compress);
  if (rc != 0) {
    report_error(rc, 2, 3);
    return;
  }
  // Only rows that were written count; make_working_file passes this number to OBNEWF.
  ++CMNMTX.NROWS;
}

ZEVO_API void MTXDIC(int32_t* w) { write_dictionary(w, nullptr); }
ZEVO_API void MTXDI2(int32_t* w, const char* text) { write_dictionary(w, text); }
ZEVO_API void MTXNDI(int32_t* w) { make_working_file(w, nullptr); }
ZEVO_API void MTXND2(int32_t* w, const char* text) { make_working_file(w, text); }

ZEVO_API void MTXCLS(int32_t* w) {
  if (CMNMTX.ROWBUF > 0) {
    std::int32_t eight = 8;
    FREMEM(&CMNMTX.ROWBUF, &eight, &eight, &CMNMTX.NVALS, w);
    CMNMTX.ROWBUF = 0;
  }
  // When the matrix becomes the working file, its dictionary and file must outlive this call; only
  // the row buffer is released.
  if (CMNMTX.TOWORK) return;
  if (CMNMTX.HANDLE > 0) FICLOS(&CMNMTX.HANDLE);
  empty_other(CMNMTX.DICT, w);
}

ZEVO_API void MTXOPN(int32_t* w, uint8_t* err) {
  *err = 0;
  if (CMNMTI.DICT <= 0) {
    *err = 1;
    report_error(kNoInput, 1, 3);
    return;
  }
  std::int32_t eight = 8, four = 4;
  if (QNOMEM(&CMNMTI.ROWBUF, &eight, &CMNMTI.NVALS, &eight, w) != 0) {
    *err = 1;
    report_error(kNoInputRoom, 1, 3);
    return;
  }
  if (QNOMEM(&CMNMTI.MAPVEC, &eight, &CMNMTI.NVALS, &four, w) != 0) {
    // A failure on the second buffer gives back the first, so ROWBUF is 0 and MTXOBV will refuse
    // to read.
    FREMEM(&CMNMTI.ROWBUF, &eight, &eight, &CMNMTI.NVALS, w);
    CMNMTI.ROWBUF = 0;
    *err = 1;
    report_error(kNoInputRoom, 1, 3);
    return;
  }
  CMNGLB.MTXEOF.set(false);
  if (!CMNMTI.ACTIVE) {
    std::uint8_t compress = CMNMTI.COMPRS ? 1 : 0, eof = 0;
    // The first row is read at once, so MTXOBV finds a current row on its first call and an input
    // without rows shows as MTXEOF already here.
    FBREAD(&CMNMTI.HANDLE, ws(w).address(2 * CMNMTI.ROWBUF - 1), &CMNMTI.NVALS, &eight, &compress, &eof);
    CMNGLB.MTXEOF.set(eof != 0);
    return;
  }
  OBPINI(w);
  if (CMNGLB.NOPASS) {
    *err = 1;
    return;
  }
  if (CMNMTX.TOWORK) CMNOBV.REBLD.set(false);
  // A call that announces a new group delivers no case: the next one does.
  do OBSERV(w);
  while (CMNGLB.NEWSPL && !CMNGLB.ENDDAT);
  if (CMNGLB.ENDDAT) {
    CMNGLB.MTXEOF.set(true);
    return;
  }
  case_as_row(w);
  // The values before ROWTYPE_ become the group that QMXSSF compares with: with RTPOS 3 these are
  // values 1 and 2. No more than 8 are kept.
  for (std::int32_t i = 0; i < std::min(CMNMTI.RTPOS - 1, kSaved); ++i) CMNMTI.SAVED[i] = row_value(i + 1, w);
}

// Hands out N values of the current row from FIRST on, and only then moves to the next row if
// ADVANCE is set. A caller can therefore look at a row several times before leaving it, or pass N
// as 0 to skip it.
ZEVO_API void MTXOBV(int32_t* w, int32_t* first, int32_t* n, double* out, uint8_t* advance, uint8_t* err) {
  *err = 0;
  if (CMNMTI.DICT <= 0 || CMNMTI.ROWBUF <= 0) {
    CMNGLB.MTXEOF.set(true);
    *err = 1;
    report_error(kNoInput, 1, 3);
    return;
  }
  if (*n > 0 && *first < 1) {
    *err = 1;
    report_error(kBeforeRowStart, 1, 3);
    return;
  }
  // The last position asked for must lie in the row: with NVALS 10, FIRST 8 and N 3 end at 10 and
  // pass, N 4 ends at 11 and is refused. The sum is 64-bit so that large arguments cannot wrap
  // round.
  if (*n > 0 && static_cast<std::int64_t>(*first) + *n - 1 > CMNMTI.NVALS) {
    *err = 1;
    report_error(kPastRowEnd, 1, 3);
    return;
  }
  for (std::int32_t i = 0; i < *n; ++i) out[i] = row_value(*first + i, w);
  if (!*advance || CMNGLB.MTXEOF) return;
  if (!CMNMTI.ACTIVE) {
    std::int32_t eight = 8;
    std::uint8_t compress = CMNMTI.COMPRS ? 1 : 0, eof = 0;
    FBREAD(&CMNMTI.HANDLE, ws(w).address(2 * CMNMTI.ROWBUF - 1), &CMNMTI.NVALS, &eight, &compress, &eof);
    CMNGLB.MTXEOF.set(eof != 0);
    return;
  }
  OBSERV(w);
  // The call that announces a new group brings no case, so the group's values are saved from
  // SPLVAL and a second call fetches its first case.
  if (CMNGLB.NEWSPL) {
    for (std::int32_t i = 0; i < std::min(CMNMTI.RTPOS - 1, kSaved); ++i) CMNMTI.SAVED[i] = CMNGLB.SPLVAL[i];
    OBSERV(w);
  }
  if (CMNGLB.ENDDAT) {
    CMNGLB.MTXEOF.set(true);
    return;
  }
  case_as_row(w);
}

// Translates a variable number of the active dictionary into the number of the same-named variable
// in DICT. The result is 0 when VAR is out of range or DICT has no such name.
ZEVO_API int32_t MTXDIJ(int32_t* var, int32_t* dict, int32_t* w) {
  DICGNV(w);
  if (*var < 1 || *var > CMNDIC.NENTRY) return 0;
  DICGET(var, w);
  char name[8];
  // The name is copied because the search can make another entry current and so replace
  // CMADIC.NAME.
  std::memcpy(name, CMADIC.NAME, 8);
  std::int32_t found = 0;
  ActiveDictionary input(*dict, w);
  DICSCH(&found, name, 8, w);
  return found;
}

ZEVO_API void MTXMAP(const int32_t* arr, int32_t* first, int32_t* n, int32_t* map, int32_t* got, int32_t* w,
                     int32_t* nomemmsg, int32_t* missingmsg) {
  *map = 0;
  *got = 0;
  std::int32_t eight = 8, four = 4;
  GETMEM(map, &eight, n, &four, got, w);
  if (*got < *n) {
    report_error(*nomemmsg, 2, 3);
    return;
  }
  Workspace s = ws(w);
  // The map is an array of 4-byte cells inside space counted in 8-byte units: for MAP 5 its
  // entries are cells 9, 10, 11 and so on.
  auto set_map = [&](std::int32_t i, std::int32_t v) { s.set_cell(2 * (*map - 1) + 1 + i, v); };
  for (std::int32_t i = 0; i < *n; ++i) set_map(i, arr[*first - 1 + i]);
  // When the input is the working file the variable numbers already apply, so the plain copy is
  // the finished map.
  if (CMNMTI.ACTIVE) return;
  for (std::int32_t i = 0; i < *n; ++i) {
    std::int32_t var = arr[*first - 1 + i];
    const std::int32_t found = MTXDIJ(&var, &CMNMTI.DICT, w);
    set_map(i, found);
    // The first missing variable ends the work with its own entry 0, while the entries after it
    // still hold working-file numbers. The map stays allocated.
    if (found == 0) {
      report_error(*missingmsg, 2, 3);
      return;
    }
  }
}

// The result is a position in LIST counted from 1, not a variable number, and 0 means no match.
// All 8 bytes are compared, so NAME must be padded with blanks.
ZEVO_API int32_t MTXMCH(const char* name, int32_t* n, const int32_t* list, int32_t* w) {
  for (std::int32_t i = 0; i < *n; ++i) {
    std::int32_t v = list[i];
    DICGET(&v, w);
    if (std::memcmp(CMADIC.NAME, name, 8) == 0) return i + 1;
  }
  return 0;
}

// Checks the listed variables in the input dictionary and stops at the first that fails: 1 for one
// at or before the limit, 2 for one that is not numeric, 0 when none fails. Without MINPOS the
// limit is ROWTYPE_'s position, so with RTPOS 3 variables 1 to 3 give 1.
ZEVO_API int32_t MTXCKV(int32_t* n, const int32_t* list, int32_t* minpos, int32_t* w) {
  ActiveDictionary input(CMNMTI.DICT, w);
  const std::int32_t limit = *minpos > 0 ? *minpos : CMNMTI.RTPOS;
  for (std::int32_t i = 0; i < *n; ++i) {
    std::int32_t v = list[i];
    if (v <= limit) return 1;
    DICGET(&v, w);
    if (CMNGLB.NOPASS) return 0;
    if (CMNDIC.WIDTH != 0) return 2;
  }
  return 0;
}

// Returns 1 while the row belongs to the saved split group, or when there are no values before
// ROWTYPE_. On a change it returns 0 and saves the new values, so asking again about the same row
// gives 1.
ZEVO_API uint8_t QMXSSF(int32_t* w) {
  const std::int32_t n = std::min(CMNMTI.RTPOS - 1, kSaved);
  if (n < 1) return 1;
  // Done before SAVED is changed, so at a group change SPLVAL still describes the group just
  // finished.
  std::copy(CMNMTI.SAVED, CMNMTI.SAVED + n, CMNGLB.SPLVAL);
  bool same = true;
  for (std::int32_t i = 0; i < n; ++i) {
    const double v = row_value(i + 1, w);
    // Bytes are compared because a value may be text, and such a bit pattern can be a NaN, which
    // is unequal even to itself.
    same = same && std::memcmp(&v, &CMNMTI.SAVED[i], 8) == 0;
  }
  if (same) return 1;
  for (std::int32_t i = 0; i < n; ++i) CMNMTI.SAVED[i] = row_value(i + 1, w);
  return 0;
}

ZEVO_API uint8_t QMXSGR(int32_t* w, int32_t* nfac) {
  if (*nfac <= 0) return 1;
  // The split values and factors together must fit in SAVED: RTPOS 3 leaves room for 6 factors, as
  // 3 + 6 - 1 = 8, and a seventh is refused. The last factor must also lie within the row.
  if (CMNMTI.RTPOS < 1 || static_cast<std::int64_t>(CMNMTI.RTPOS) + *nfac - 1 > kSaved ||
      CMNMTI.RTPOS + *nfac > CMNMTI.NVALS) {
    report_error(kTooManySaved, 1, 3);
    return 0;
  }
  bool same = true;
  for (std::int32_t i = 0; i < *nfac; ++i) {
    // Factors follow ROWTYPE_ in the row but follow the split values directly in SAVED: with RTPOS
    // 3 the first factor is row value 4 and SAVED[2].
    const double v = row_value(CMNMTI.RTPOS + 1 + i, w);
    same = same && std::memcmp(&v, &CMNMTI.SAVED[CMNMTI.RTPOS - 1 + i], 8) == 0;
  }
  if (same) return 1;
  for (std::int32_t i = 0; i < *nfac; ++i) CMNMTI.SAVED[CMNMTI.RTPOS - 1 + i] = row_value(CMNMTI.RTPOS + 1 + i, w);
  return 0;
}

ZEVO_API uint8_t QMXSVM(int32_t* w) {
  // The input must have as many values before ROWTYPE_ as there are split variables; their names
  // are then compared in order.
  if (CMNMTI.RTPOS - 1 != CMNGLB.NSPLIT) return 0;
  for (std::int32_t i = 0; i < CMNGLB.NSPLIT; ++i) {
    get_working(CMNGLB.SPLVAR[i], w);
    char name[8];
    std::memcpy(name, CMADIC.NAME, 8);
    // The scope ends with each turn of the loop, so the next get_working reads from the working
    // dictionary again.
    ActiveDictionary input(CMNMTI.DICT, w);
    std::int32_t k = i + 1;
    DICGET(&k, w);
    if (INAMCP(name, 8, CMADIC.NAME, 8) != 0) return 0;
  }
  return 1;
}

ZEVO_API void MTXCLI(int32_t* w) {
  // When the input is the working file, its file and dictionary belong to the session and are
  // kept; only the two buffers go.
  if (!CMNMTI.ACTIVE && CMNMTI.HANDLE > 0) FICLOS(&CMNMTI.HANDLE);
  std::int32_t eight = 8, four = 4;
  if (CMNMTI.ROWBUF > 0) FREMEM(&CMNMTI.ROWBUF, &eight, &eight, &CMNMTI.NVALS, w);
  // The item size must be the 4 bytes MTXOPN asked for, unlike the 8 of the row buffer.
  if (CMNMTI.MAPVEC > 0) FREMEM(&CMNMTI.MAPVEC, &eight, &four, &CMNMTI.NVALS, w);
  CMNMTI.ROWBUF = CMNMTI.MAPVEC = 0;
  if (!CMNMTI.ACTIVE) {
    empty_other(CMNMTI.DICT, w);
    DICGNV(w);
  }
}

}  // extern "C"
