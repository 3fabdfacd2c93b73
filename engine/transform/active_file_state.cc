// The compiler's state kept in step with the active file: its start values
// in a new session (TRINIT), discarding the pending program (TRESET), a new empty active file (TRNEWF, TRDCAF), the
// restore point taken after a data pass and returned to on CLEAR
// TRANSFORMATIONS or after an interrupt (TRFLSV, TRFLRS), a file written by
// a procedure made the active file (OBNEWF), the input program's files
// (TRREFL) and the dictionary reloaded after closing (TRRDIC).
#include <algorithm>
#include <array>
#include <numeric>
#include <cstring>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/job_clock.h"
#include "engine/kernel/session_record.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compiler_seams.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "engine/transform/token_access.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"
#include "zevo/notices.h"
#include "zevo/output.h"
#include "zevo/system_files.h"

namespace zevo::transform {
namespace {

void send_blank(std::int32_t type) {
  std::int32_t flags = 0, length = 1, extra = -1;
  const char blank = ' ';
  IPCPUT(&type, &flags, &length, &blank, &extra);
}

// The active dictionary's report of kind (1, DICT) over all its entries.
void report_dictionary(Workspace w, std::int32_t dict) {
  std::int32_t kind = 1, first = 1, last = CMNDIC.NENTRY, newpos = 0;
  DICRPT(cells(w), &kind, &dict, &first, &last, &newpos);
}

// The active dictionary emptied and reported, with no entries reported yet.
void discard_dictionary(Workspace w) {
  std::int32_t none = 0;
  if (CMNDIC.HANDLE != 0) DICTRU(&none, cells(w));
  report_dictionary(w, 1);
  CMNSYS.DICN1[0] = 0;
}

void empty_other_dictionary(Workspace w, std::int32_t& handle) {
  if (handle == 0) return;
  const std::int32_t active = CMNDIC.HANDLE;
  CMNDIC.HANDLE = handle;
  std::int32_t none = 0;
  DICTRU(&none, cells(w));
  CMNDIC.HANDLE = active;
  DICGNV(cells(w));
  handle = 0;
}

bool same_split(std::int32_t n, const std::int32_t* vars) {
  return CMNGLB.NSPLIT == n && std::equal(vars, vars + std::clamp(n, 0, 8), CMNGLB.SPLVAR);
}

// Current settings from committed ones, telling the front end what changes.
void set_split(std::int32_t n, const std::int32_t* vars) {
  if (same_split(n, vars)) return;
  CMNGLB.NSPLIT = std::clamp(n, 0, 8);
  std::fill(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), 0);
  std::copy(vars, vars + CMNGLB.NSPLIT, CMNGLB.SPLVAR);
  IPCSPL(&CMNGLB.NSPLIT, CMNGLB.SPLVAR);
}
void set_weight(std::int32_t weight) {
  if (CMNGLB.WGTVAR == weight) return;
  CMNGLB.WGTVAR = weight;
  IPCWGT(&CMNGLB.WGTVAR);
}
// With the program gone no TEMPORARY is in force: the pass's filter is the
// permanent (committed) one.
void set_filter(std::int32_t filter) {
  if (CMNOBV.PRMFLT == filter && CMNOBV.PASFLT == filter) return;
  CMNOBV.PRMFLT = CMNOBV.PASFLT = filter;
  IPCFLT();
}

void set_case_count(std::int32_t count) {
  CMNSYS.NCASES = count;
  CMNGLB.NCASGL = count;
}

// XSAVE commands compiled into a program that no pass ran: "n XSAVE
// commands were never executed".
void report_unrun_xsaves() {
  if (CMNXSV.NXSAVE == 0) return;
  const std::int32_t unit = 3, three = 3, two = 2, one = 1, none = 0, size = 80;
  char line[size];
  std::memset(line, ' ', sizeof line);
  std::int32_t at = 1, len = 0;
  ENCODL(&CMNXSV.NXSAVE, line, &size, &at, &len);
  constexpr std::string_view kText = " XSAVE commands were never executed";
  std::memcpy(line + len, kText.data(), kText.size());
  const auto n = static_cast<std::int32_t>(len + kText.size());
  DSPLCK(&unit, &three);
  DSPLST(&unit, &two, line, size, &n);
  DSPLST(&unit, &one, "", 0, &none);
}

// The XSAVE file list: each file closed, its record area given back.
void close_xsave_files(Workspace w) {
  for (std::int32_t k = 0; k < blocks::kXsaveFiles; ++k) {
    std::int32_t& handle = CMNXSV.HANDLE[k];
    // A file still open here was never completed by a pass (the procedure
    // end closes the whole ones): it goes, the file of its name stays.
    if (handle >= 1 && handle <= 999 && !files::discard_written_file(handle)) FICLOS(&handle);
    handle = 0;
    if (CMNXSV.RECPOS[k] != 0) memory::release(w, CMNXSV.RECPOS[k], 8, 8, CMNXSV.RECLEN[k]);
    CMNXSV.RECPOS[k] = CMNXSV.RECLEN[k] = 0;
  }
}

}  // namespace

void close_program_files(Workspace w) {
  for (std::int32_t slot = 1; slot <= blocks::kInputSlots; ++slot) {
    const auto i = static_cast<std::size_t>(slot - 1);
    if (CMNOBV.FHANDL[i] == 0) continue;
    if (CMNOBV.FBUF[i] != 0) memory::release(w, CMNOBV.FBUF[i], 4, 4, (CMNOBV.FRECLN[i] + 3) / 4);
    CMNOBV.FBUF[i] = 0;
    if (slot >= 2) {
      std::int32_t handle = CMNOBV.FHANDL[i];
      // An output file still being written belongs to a program given up
      // before its pass ended (the procedure end keeps the whole ones).
      if (handle >= 1 && handle <= 999 && !files::discard_written_file(handle)) FICLOS(&handle);
      CMNOBV.FHANDL[i] = CMNOBV.FRECLN[i] = CMNOBV.FKIND[i] = CMNOBV.FACCES[i] = 0;
      CMNOBV.FMODE[i] = CMNOBV.FOUTCM[i] = 0;
    }
    CMNOBV.FCOL[i] = CMNOBV.FRRCOL[i] = 0;
  }
  // The input files of a merge (MATCH FILES, ADD FILES, UPDATE) are the
  // input program's too; the active file's work file is not theirs to close.
  for (std::int32_t k = 0; k < blocks::kMergeFiles; ++k) {
    std::int32_t& handle = CMNMFL.HANDLE[k];
    if (!CMNMFL.WORKF[k] && handle >= 1 && handle <= 999) FICLOS(&handle);
    handle = 0;
  }
  CMNOBV.NFILES = 1;
  // Only slot 1 survives, so a later DATA LIST without FILE must not take
  // its default from a slot just closed: it reads the in-line data.
  CMNTPM.INSLOT = blocks::kInlineSlot;
}

void start_program_state() {
  // The workspace is new: nothing of an earlier session's program is freed,
  // and nothing of its passes (case and record counts, "no cases", the
  // restore point) carries over to this one. The filter goes with it.
  CMNOBV = blocks::CmnObv{};
  IPCFLT();
  std::fill(std::begin(CMNOBV.LABCNT), std::end(CMNOBV.LABCNT), 1);
  // The generator's start seed: a seed of 0 would give 0 for ever.
  CMNOBV.SEED = 2000000;
  // Slot 1 of the input-file table is the command file's in-line data.
  CMNOBV.NFILES = 1;
  CMNOBV.FHANDL[0] = -2;
  CMNOBV.FACCES[0] = 1;  // read
  CMNOBV.FKIND[0] = 1;   // a text file
  CMNOBV.FRECLN[0] = 80;
  CMNTPM = blocks::CmnTpm{};
  CMNTPM.CURSEC = blocks::kMainSection;
  CMNTPM.INPSTA = 1;
  CMNDLK.LOCKED = 0;
  CMNGLB.WGTVAR = 0;
  CMNGLB.NSPLIT = 0;
  CMNGLB.NCASLM = -1;
  CMNGLB.CASVEC = 0;
  CMNSYS.NCASES = -1;
  CMNSYS.DATDEF.set(false);
  CMNSYS.NVFIN = 0;
  CMNSYS.DICRST.set(true);
  // The front end starts from the settings in force: no weight, no filter,
  // no split.
  IPCWGT(&CMNGLB.WGTVAR);
  IPCFLT();
  IPCSPL(&CMNGLB.NSPLIT, CMNGLB.SPLVAR);
}

void reset_program(Workspace w, bool keep_file, bool keep_labels) {
  std::array<std::int32_t, blocks::kProgramSections> sections;
  std::iota(sections.begin(), sections.end(), 1);
  free_sections(w, sections);
  report_unrun_xsaves();
  unwind_structures(w, 0);
  free_repeat_collection(w);
  close_program_files(w);
  if (CMNSYS.WRKFIL) WFIREW();
  if (!keep_labels && CMNGLB.PRGHDL != 0) {
    // The closed program is not needed once it is discarded. The label
    // file stays: it holds the labels, documents and dictionary images.
    std::int32_t handle = CMNGLB.PRGHDL, start = 1;
    FVLSET(&handle, &start);
  }
  if (!keep_labels) close_xsave_files(w);
  if (!CMNOBV.CLOSED) {
    empty_other_dictionary(w, CMNOBV.AREA[1]);
    empty_other_dictionary(w, CMNTPM.VECDIC);
    update_dictionary_lock();
  }
  if (!keep_file) {
    // The discarded file's count goes with it, its "no cases" too: a new
    // data definition's cases are not known until its pass reads them.
    set_case_count(-1);
    CMNOBV.NOCASE.set(false);
    CMNOBV.NVINPT = 0;
    CMNGLB.NSPLCM = 0;
    CMNGLB.WGTCOM = 0;
    CMNSYS.WRKFIL.set(false);
    CMNSYS.DATDEF.set(false);
    CMNSYS.TRDICH.set(true);
  }
  CMNTPM.CURSEC = blocks::kMainSection;
  CMNTPM.INPSTA = 1;
  CMNTPM.DLDONE = CMNTPM.RPDONE = 0;
  CMNTPM.RTFRST = 0;
  CMNTPM.STKDEP = 0;
  CMNTPM.TGTSER = 0;
  CMNTPM.DICCPY = 0;
  CMNTPM.DRCOLL = 0;
  CMNTPM.LVSTAT = 0;
  CMNOBV.TMPNCS = -1;
  CMNOBV.NSCRCL = 0;
  CMNOBV.MRGTOP = 0;
  CMNGLB.NCASGL = -1;
  CMNOBV.PASOPN.set(false);
  CMNOBV.TEMPON.set(false);
  CMNOBV.MODLON.set(false);
  CMNMDL = blocks::CmnMdl{};
  CMNOBV.NCSPRM = CMNOBV.NCSTMP = 0;
  CMNOBV.CLOSED.set(false);
  // The in-line data belonged to the discarded program's data definition.
  CMNOBV.INLINE.set(false);
  // So did its PRINT output to the listing.
  CMNOBV.LSTOUT.set(false);
  CMNOBV.LSTEJT.set(false);
  // So did its building of cases by END CASE.
  CMNOBV.ENDCAS.set(false);
  CMNOBV.MAXSTK = 0;
  CMNSYS.CTLDEP = 0;
  set_weight(CMNGLB.WGTCOM);
  set_filter(CMNOBV.PRMFLT);
  set_split(CMNGLB.NSPLCM, CMNGLB.SPLCOM);
  CMNXSV.NXSAVE = 0;
  std::fill(std::begin(CMNXSV.NCASES), std::end(CMNXSV.NCASES), 0);
  std::memset(CMNSPH.LINE, ' ', sizeof CMNSPH.LINE);
  std::fill(std::begin(CMNOBV.AREA), std::end(CMNOBV.AREA), 0);
}

namespace {

// The active dictionary emptied with what hangs on it (its weight and
// filter), the label file aside.
void drop_dictionary(Workspace w) {
  discard_dictionary(w);
  CMNGLB.WGTVAR = CMNGLB.WGTCOM = 0;
  CMNOBV.PRMFLT = CMNOBV.PASFLT = 0;
  IPCFLT();
}

// The same, and the restore point with it.
void forget_dictionary(Workspace w) {
  drop_dictionary(w);
  CMNOBV.RPVALD.set(false);
}

// Cases read in place from an outside file: the file is let go and the
// engine's own work file is the input again.
void let_go_of_outside_input() {
  if (CMNSYS.EXTPOS == 0) return;
  std::int32_t input = CMNSYS.INHDL;
  FICLOS(&input);
  CMNSYS.INHDL = CMNSYS.SPRHDL;
  CMNSYS.EXTPOS = 0;
  CMNSYS.CMPWRK.set(false);
}

// What a new active file leaves behind of the old one besides its program,
// its dictionary and an outside file its cases are read from.
void forget_file_state() {
  CMNPDE.DICCHG = CMNPDE.FILCHG = CMNPDE.DATCHG = 0;
  kernel::session().active_file_name.clear();
  kernel::time_series_off();
  // A new file has no sets: the store is rewritten empty and the front end told.
  VSSPUT();
  VSSFRE();
}

constexpr std::int32_t kAfterProcedure = 4;  // program state of CMNSYS

}  // namespace

void empty_active_dictionary(Workspace w) {
  forget_dictionary(w);
  std::int32_t handle = CMNGLB.LABFIL, start = 1;
  if (handle != 0) FVLSET(&handle, &start);
}

void new_active_file(Workspace w) {
  reset_program(w, false, false);
  send_blank(IPCT_NEWFILE);
  empty_active_dictionary(w);
  let_go_of_outside_input();
  forget_file_state();
}

void new_active_file_over_restore_point(Workspace w) {
  // Only the engine's own work file stays to be returned to: a file read in
  // place is let go with the old file.
  if (!CMNOBV.RPVALD || CMNOBV.RPDPOS == 0 || CMNSYS.EXTPOS != 0) return new_active_file(w);
  reset_program(w, false, false);
  send_blank(IPCT_NEWFILE);
  // The label file keeps the dictionary image of the restore point; the
  // new file's first completed pass saves an image of its own.
  drop_dictionary(w);
  CMNDIC.CHGFLG = 1;
  forget_file_state();
}

void set_aside_active_file(Workspace w) {
  kernel::SetAsideFile& aside = kernel::session().set_aside;
  aside = {};
  if (!CMNOBV.RPVALD || CMNOBV.RPDPOS == 0) {
    new_active_file(w);
    return;
  }
  DICGNV(cells(w));
  const bool changes = any_section_held(blocks::kProgramSections) || CMNDIC.CHGFLG != 0;
  aside = {true,          changes, CMNOBV.RPDPOS, CMNOBV.RPNCAS, CMNOBV.RPNVAR,
           CMNOBV.RPNSPL, {},      CMNOBV.RPWGT,  CMNOBV.RPFLT, kernel::session().active_file_name};
  std::copy(std::begin(CMNOBV.RPSPL), std::end(CMNOBV.RPSPL), aside.split);
  reset_program(w, false, false);
  send_blank(IPCT_NEWFILE);
  // The label file keeps the dictionary image of the restore point, and an
  // outside file the cases are read from stays open.
  forget_dictionary(w);
  forget_file_state();
}

bool settle_set_aside_file(Workspace w, bool failed) {
  kernel::SetAsideFile& aside = kernel::session().set_aside;
  const kernel::SetAsideFile held = aside;
  aside = {};
  if (!held.held) return false;
  // A file the command made (GET's) is the active file whatever it
  // reported afterwards; it took the place of an outside input. A data
  // definition that stands lets that input go now.
  if (CMNSYS.PSTATE == kAfterProcedure) return false;
  if (!failed) {
    let_go_of_outside_input();
    return false;
  }
  CMNOBV.RPVALD.set(true);
  CMNOBV.RPDPOS = held.dictionary;
  CMNOBV.RPNCAS = held.cases;
  CMNOBV.RPNVAR = held.variables;
  CMNOBV.RPNSPL = held.splits;
  std::copy(std::begin(held.split), std::end(held.split), CMNOBV.RPSPL);
  CMNOBV.RPWGT = held.weight;
  CMNOBV.RPFLT = held.filter;
  return_to_restore_point(w);
  // The file returned to is shown by its name again.
  if (!held.active_file_name.empty()) {
    kernel::session().active_file_name = held.active_file_name;
    std::int32_t kind = 3;
    IPCWRK(&kind);
  }
  CMNSYS.PSTATE = kAfterProcedure;
  return held.changes;
}

void save_restore_point(Workspace w) {
  DICGNV(cells(w));
  const bool valid = CMNGLB.UNDO && CMNDIC.HANDLE != 0 && CMNDIC.NENTRY >= 1 && CMNSYS.WRKFIL &&
                     CMNSYS.DATDEF;
  if (!valid) return;
  if (CMNDIC.CHGFLG != 0 || !CMNOBV.RPVALD || CMNOBV.RPDPOS == 0) {
    std::int32_t position = 0;
    DICSAV(&position, cells(w));
    CMNOBV.RPDPOS = position;
    CMNDIC.CHGFLG = 0;
  }
  CMNOBV.RPVALD.set(true);
  CMNOBV.RPNSPL = CMNGLB.NSPLCM;
  std::copy(std::begin(CMNGLB.SPLCOM), std::end(CMNGLB.SPLCOM), CMNOBV.RPSPL);
  CMNOBV.RPWGT = CMNGLB.WGTCOM;
  CMNOBV.RPFLT = CMNOBV.PRMFLT;
  CMNOBV.RPNCAS = CMNSYS.NCASES;
  CMNOBV.RPNVAR = CMNOBV.NVINPT;
  const kernel::DateTimeTexts now = kernel::date_and_time_texts();
  std::copy(now.time.begin(), now.time.end(), CMNOBV.RPTIME);
}

bool return_to_restore_point(Workspace w) {
  reset_program(w, false, false);
  if (!CMNOBV.RPVALD) {
    empty_active_dictionary(w);
    return false;
  }
  std::int32_t current = 0;
  if (CMNDIC.HANDLE != 0) DICGSV(&current, cells(w));
  if (CMNDIC.HANDLE == 0 || current != CMNOBV.RPDPOS) {
    discard_dictionary(w);
    DICRTV(&CMNOBV.RPDPOS, cells(w));
    update_dictionary_lock();
    std::int32_t kind = 2;
    IPCWRK(&kind);
  }
  CMNDIC.CHGFLG = 0;
  CMNGLB.NSPLCM = CMNOBV.RPNSPL;
  std::copy(std::begin(CMNOBV.RPSPL), std::end(CMNOBV.RPSPL), CMNGLB.SPLCOM);
  set_split(CMNOBV.RPNSPL, CMNOBV.RPSPL);
  CMNGLB.WGTCOM = CMNOBV.RPWGT;
  set_weight(CMNOBV.RPWGT);
  set_filter(CMNOBV.RPFLT);
  DICGNV(cells(w));
  CMNOBV.NVINPT = CMNOBV.RPNVAR;
  set_case_count(CMNOBV.RPNCAS);
  CMNOBV.NOCASE.set(CMNOBV.RPNCAS == 0);
  // The work file is read from its first case again: a merge given up may
  // have read it part of the way as one of its inputs.
  const bool was_input = static_cast<bool>(CMNSYS.WRKFIL);
  CMNSYS.WRKFIL.set(true);
  if (!was_input) WFIREW();
  CMNSYS.DATDEF.set(true);
  CMNSYS.TRDICH.set(false);
  return true;
}

void make_active_file(Workspace w, const NewFile& file) {
  if (CMNOBV.AREADY || CMNOBV.PASOPN) {
    if (!CMNGLB.NOPASS && !CMNGLB.SYNCHK && CMNOBV.PASOPN) OBPEND(cells(w));
    std::uint8_t keep = 0;
    OBPFRE(cells(w), &keep, &keep);
  }
  CMNOBV.PRMFLT = CMNOBV.PASFLT = 0;
  CMNGLB.WGTCOM = 0;
  CMNGLB.NSPLCM = 0;
  std::int32_t input = file.file, mode = file.mode;
  if (file.file == 0 || file.file == CMNSYS.OUTHDL) {
    std::int32_t out = CMNSYS.OUTHDL;
    if (out != 0) FRWIND(&out);
    input = mode = 0;
  }
  WFSWAP(&input, &mode);
  reset_program(w, false, true);
  if (CMNDIC.HANDLE != 0 && CMNDIC.HANDLE != file.dictionary) {
    std::int32_t none = 0;
    DICTRU(&none, cells(w));
  }
  CMNDIC.HANDLE = file.dictionary;
  DICGNV(cells(w));
  if (file.notify) {
    send_blank(IPCT_NEWFILE);
    report_dictionary(w, 1);
    CMNSYS.DICN1[0] = 0;
  }
  std::int32_t changed = IPCT_CHANGED, flags = 0, length = 4, extra = -1, one = 1;
  IPCPUT(&changed, &flags, &length, &one, &extra);
  // The sets loaded for the new file go to the store.
  if (std::int32_t rc = VSSPUT(); rc != 0) kernel::report_error(rc, 1, 2);
  VSSFRE();
  set_case_count(file.count);
  CMNOBV.NVINPT = CMNDIC.NENTRY;
  // The file's cases hold one value slot per entry of its dictionary.
  CMNSYS.RECLEN = CMNDIC.NENTRY;
  CMNSYS.CMPWRK.set(file.compressed);
  CMNSYS.DATDEF.set(true);
  CMNSYS.WRKFIL.set(true);
  CMNSYS.TRDICH.set(false);
  CMNGLB.ENDDAT.set(true);
  CMNOBV.WRKCHG.set(true);
  CMNOBV.NOCASE.set(file.count == 0);
  save_restore_point(w);
  CMNSYS.PSTATE = 4;
}

void restore_pass_dictionary(Workspace w) {
  if (!CMNSYS.TRDICH) return;
  if (CMNOBV.DICIMG != 0) {
    DICRTV(&CMNOBV.DICIMG, cells(w));
    DICGNV(cells(w));
  }
  CMNSYS.TRDICH.set(false);
}

}  // namespace zevo::transform
