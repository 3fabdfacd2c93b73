// The end of a procedure (TRENDP): completes the data pass the procedure
// did not make or finish, frees the pass, carries the variables the
// procedure created into the dictionary, skips in-line data nobody read and
// raises the end-of-procedure warnings. The job loop calls it after every
// procedure that reads the active file. A procedure given up by an
// interrupt or a failed work file ends here too, through the working-state
// restore (abandon_pass).
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/data_pass.h"
#include "engine/casepass/xsave_output.h"
#include "engine/casepass/input_records.h"
#include "engine/command/command_source.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/time_series_hooks.h"
#include "zevo/dictionary.h"
#include "zevo/listing.h"
#include "zevo/transform.h"
#include "zevo/notices.h"
#include "zevo/parsing.h"

namespace zevo::casepass {
namespace {

constexpr std::int32_t kInlineData = -2;

bool command_is_begin() { return std::string_view(CMASYS.CMDNAM, 5) == "BEGIN"; }

// Completes the pending pass: drains it when a procedure stopped early, and
// when DUE lays it out and runs it when no procedure did. Without an active
// file, or with neither a program nor cases, there is no pass to make.
void complete_pass(std::int32_t* w, bool syntax_only, bool due) {
  if (CMNGLB.NOPASS) return;
  if (!CMNOBV.AREADY) {
    if (!due || !CMNSYS.DATDEF || (!CMNOBV.READY && !CMNSYS.WRKFIL)) return;
    CMNGLB.NEXTRA = 0;
    start_procedure(w);
  }
  if (CMNGLB.NOPASS || syntax_only || !CMNSYS.DATDEF) return;
  if (CMNGLB.ENDDAT && !CMNOBV.PASOPN) return;
  if (!CMNOBV.PASOPN) {
    CMNGLB.ANOTHR.set(false);
    CMNGLB.NPCRT = 0;
    start_pass(w);
  }
  // A pass that could not start has reported why; there is nothing to end.
  if (CMNGLB.NOPASS || !CMNOBV.PASOPN) return;
  // A pass that writes no new work file reads nothing.
  CMNGLB.ENDDAT.set(CMNGLB.ENDDAT || !CMNOBV.REBLD);
  end_pass(w);
}

// Makes dictionary HANDLE the active one.
void activate(std::int32_t handle, std::int32_t* w) {
  CMNDIC.HANDLE = handle;
  DICGNV(w);
}

// The procedure created variables: the dictionary saved before it comes
// back, with the procedure's new variables appended.
void carry_created_variables(std::int32_t* w, bool syntax_only) {
  const std::int32_t procedure = CMNDIC.HANDLE;
  const std::int32_t procedure_entries = CMNDIC.NENTRY;
  std::int32_t image = CMNTPM.DICCPY;
  CMNDIC.HANDLE = 0;
  DICRTV(&image, w);
  std::int32_t restored = CMNDIC.HANDLE;
  std::int32_t shared = procedure;
  DICTRL(&shared, &restored, w);
  DICGNV(w);
  if (!syntax_only && !CMNGLB.NOPASS) {
    for (std::int32_t n = CMNSYS.NVDICT + 1; n <= procedure_entries; ++n) {
      activate(procedure, w);
      std::int32_t k = n;
      DICGET(&k, w);
      activate(restored, w);
      std::int32_t append = 0, expected = 0;
      DICPUT(&append, &expected, w);
    }
  }
  activate(procedure, w);
  std::int32_t none = 0;
  DICTRU(&none, w);
  activate(restored, w);
  CMNTPM.DICCPY = 0;
  // Variables the front end knows beyond the dictionary as it now stands
  // are gone. The count is taken after the copy: variables carried over
  // still exist.
  const std::int32_t entries = CMNDIC.NENTRY;
  if (CMNSYS.DICN1[0] > entries) {
    std::int32_t kind = 3, dict = 1, first = entries + 1, last = CMNSYS.DICN1[0], newpos = 0;
    DICRPT(w, &kind, &dict, &first, &last, &newpos);
    CMNSYS.DICN1[0] = entries;
  }
}

// The work file's record against the dictionary it is read with.
void check_record_length(std::int32_t* w) {
  DICGNV(w);
  const std::int32_t slots = CMNDIC.NENTRY;
  if (CMNSYS.RECLEN < slots) {
    kernel::report_error(552, 1, 2);
    std::int32_t keep = CMNSYS.RECLEN;
    DICTRU(&keep, w);
  } else if (CMNSYS.RECLEN > slots) {
    kernel::report_error(553, 1, 5);
  }
}

}  // namespace

void skip_inline_data() {
  const std::int32_t handle = CMNOBV.FHANDL[0] != 0 ? CMNOBV.FHANDL[0] : kInlineData;
  if (CMNGLB.INLEND) step_back_record(handle);
  std::int32_t lines = 0;
  CMNMCS.INDATA.set(true);
  do {
    char buffer[8];
    bool eof = false;
    read_bypassed_record(handle, reinterpret_cast<std::byte*>(buffer), 8, eof);
    if (eof) {
      kernel::report_error(3210, 1, 2);
      step_back_record(handle);
      break;
    }
    std::string word(buffer, 8);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CMNGLB.INLEND.set(word == "END DATA");
    if (!CMNGLB.INLEND) {
      CMNMCS.INDATA.set(true);
      ++lines;
    }
  } while (!CMNGLB.INLEND);
  if (lines > 0) {
    const std::string text = std::to_string(lines) + " Lines of in-line data bypassed.";
    const std::int32_t unit = 3, keep = 3, two = 2, one = 1, none = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    DSPLCK(&unit, &keep);
    DSPLST(&unit, &two, text.data(), length, &length);
    DSPLST(&unit, &one, "", 0, &none);
  }
  // The command source goes on after the data, with a new command. The
  // END DATA just met belongs to these data: a later skip must not take it
  // for its own and step back over a line of the commands.
  CMNMCS.INDATA.set(false);
  CMNGLB.INLEND.set(false);
  command::end_command_after_data();
}

namespace {

// Forgets every area of the pass and of the loaded program: the restore
// clears the workspace that holds them, so nothing is given back block by
// block (after a procedure that created variables the dictionary no longer
// says how large the case vector was).
void forget_pass_areas() {
  if (CMNOBV.CLOSED) {
    // Once the program is closed the section table holds the loaded
    // sections and their value stacks, not the compiler's block chains.
    for (std::size_t k = 0; k < std::size(CMNOBV.FSTBLK); ++k) {
      CMNOBV.FSTBLK[k] = CMNOBV.CURBLK[k] = CMNOBV.NEXTPS[k] = CMNOBV.CLEFT[k] = 0;
      CMNOBV.FILPOS[k] = CMNOBV.SAVSTK[k] = CMNOBV.RESUME[k] = 0;
      CMNOBV.LABCNT[k] = 1;
    }
    std::fill(std::begin(CMNOBV.AREA), std::end(CMNOBV.AREA), 0);
  }
  CMNGLB.CASVEC = 0;
  std::fill(std::begin(CMNOBV.FBUF), std::end(CMNOBV.FBUF), 0);
  CMNOBV.TMPSAV = CMNOBV.NTMPSV = 0;
  CMNOBV.OUTBUF = CMNOBV.OUTLEN = 0;
  CMNOBV.GRPPOS = CMNOBV.MAXGRP = 0;
  CMNOBV.STRIDX = CMNOBV.STRPOS = CMNOBV.MAXTMP = 0;
  CMNOBV.AUXPOS = CMNOBV.NAUX = 0;
  CMNOBV.LAGPOS = CMNOBV.NLAG = 0;
  CMNOBV.MODVAR = CMNOBV.NMODVR = 0;
  CMNOBV.SPLSAV = 0;
  std::fill(std::begin(CMNOBV.SPLSLT), std::end(CMNOBV.SPLSLT), 0);
}

}  // namespace

void abandon_pass() {
  // In-line data of the primary command source that the pass did not read
  // to their END DATA are passed over, so that the commands go on after
  // them; the restore closes nested sources with whatever they still hold.
  if (CMNMCS.INDATA && CMNINC.DEPTH <= 1 && CMNMCS.FRAME == 0) {
    CMNGLB.INLEND.set(false);
    skip_inline_data();
  }
  MSTERM();
  forget_pass_plan();
  forget_pass_areas();
  CMNOBV.AREADY.set(false);
  CMNOBV.PASOPN.set(false);
  CMNOBV.READY.set(false);
  CMNOBV.HASMAI.set(false);
  CMNOBV.HASECS.set(false);
  CMNOBV.HASEFL.set(false);
  CMNOBV.REBLD.set(false);
  CMNOBV.FIRSTC.set(false);
  CMNOBV.RUNCIN.set(false);
  CMNOBV.ENDPND.set(false);
  CMNOBV.EFRUN.set(false);
  CMNOBV.REJECT.set(false);
  CMNOBV.BADWGT.set(false);
  CMNOBV.OUTRNG.set(false);
  CMNOBV.PSTART.set(false);
  CMNOBV.PSEND.set(false);
  CMNOBV.INLCPY.set(false);
  CMNOBV.NSECND = 0;
  CMNGLB.ENDDAT.set(false);
  CMNGLB.NEWSPL.set(false);
  CMNGLB.ANOTHR.set(false);
  CMNGLB.KEEPBW.set(false);
  CMNGLB.NPCRT = 0;
  CMNSYS.EDSRC.set(false);
  if (CMNTIM.USE_ONE_PASS) kernel::use_period_off();
}

bool closed_program_waits() { return CMNOBV.CLOSED && CMNOBV.READY; }

void discard_closed_program(std::int32_t* w) {
  // No section and no in-line data of it wait for the next procedure.
  CMNOBV.READY.set(false);
  CMNOBV.HASMAI.set(false);
  CMNOBV.HASECS.set(false);
  CMNOBV.HASEFL.set(false);
  CMNOBV.INLINE.set(false);
  CMNOBV.INLCPY.set(false);
  // A program discarded before any pass wrote its cases to a work file (the
  // procedure failed before reading) takes its input program with it:
  // nothing is left to read, and the active file holds no case.
  if (CMNSYS.DATDEF && !CMNSYS.WRKFIL) CMNOBV.NOCASE.set(true);
  // A program of TEMPORARY or a model program kept for the next procedure
  // kept its dictionary too: the permanent one comes back, with nothing
  // created, since no pass ran.
  if (CMNTPM.DICCPY != 0) carry_created_variables(w, true);
  std::uint8_t keep_file = 1, keep_labels = 0;
  TRESET(w, &keep_file, &keep_labels);
}

void end_procedure(std::int32_t* w, bool due) {
  const bool syntax_only = static_cast<bool>(CMNGLB.SYNCHK);
  // Attached, a procedure refused before its pass was laid out leaves the
  // closed program, its data definition and in-line data with it, to the
  // next one (a pass laid out has loaded the program, and frees it).
  const bool refused_before_pass =
      CMNGLB.EDMODE && CMNGLB.ERRCMD && !CMNOBV.PSTART && !CMNOBV.AREADY && closed_program_waits();
  if (!syntax_only && !CMNGLB.NOPASS && CMNOBV.LSTOUT) {
    const std::int32_t unit = 1, new_page = -1;
    DSPLCK(&unit, &new_page);
  }
  // The files the program's XSAVE commands wrote are whole once a pass ran:
  // they are put in place by their report. Any other end of the program (an
  // interrupt, a failed pass, a program discarded unrun) lets them go and
  // leaves the files of their names as they were; so it does for PRINT and
  // WRITE, whose files the end of the pass puts in place.
  const bool whole = !syntax_only && !CMNGLB.NOPASS;
  if (!CMNOBV.PRCREP) {
    complete_pass(w, syntax_only, due);
    if (CMNOBV.AREADY) free_pass(w, false, false);
    DICGNV(w);
    // A program kept for the next procedure keeps the dictionary it was
    // compiled with, the variables of TEMPORARY or a model program in it.
    if (CMNTPM.DICCPY != 0 && !refused_before_pass) carry_created_variables(w, syntax_only);
    if (!syntax_only && !CMNGLB.NOPASS && CMNSYS.WRKFIL && !CMNOBV.CMDREP) check_record_length(w);
    // The rewritten work file holds every variable: from now on they are
    // all read from it, which is what LEAVE refuses and case
    // initialisation leaves alone.
    if (CMNOBV.WRKCHG && !syntax_only && !CMNGLB.NOPASS) CMNOBV.NVINPT = CMNDIC.NENTRY;
  }
  if (CMNOBV.INLCPY && command_is_begin()) skip_inline_data();
  report_xsave_files(whole);
  if (CMNOBV.BADWGT) kernel::report_error(3211, 1, 2);
  if (CMNOBV.OUTRNG) kernel::report_error(536, 1, 2);
  CMNOBV.BADWGT.set(false);
  CMNOBV.OUTRNG.set(false);
  TRFLSV(w);
  if (CMNSYS.ATTACH) {
    std::int32_t reset = -1;
    CASCTR(&reset);
    ODOMTR(nullptr, 0, nullptr, &reset);
  }
  if (CMNOBV.WRKCHG) {
    if (!CMNOBV.PRCREP) {
      std::int32_t kind = 2;
      IPCWRK(&kind);
    }
    kernel::check_date_definition(w);
  }
  CMNOBV.PSTART.set(false);
  CMNOBV.PSEND.set(false);
  // Otherwise the closed program is discarded with its pass.
  if (!refused_before_pass) discard_closed_program(w);
}

}  // namespace zevo::casepass
