// A procedure library against the engine's exports and blocks: its routine
// X11CTL runs one case of the series checks per call, in the order of the
// job in series_c_test.c: model names and new series, the case-pass
// interface in both modes, the filter across a pass that replaces
// variables, the projection map and a refused pass.
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "series_c_test.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"
#include "zevo/session.h"
#include "zevo/timeseries.h"

// C linkage keeps the symbol name unmangled, and being declared directly with extern "C" gives
// this const external linkage, which a plain namespace-scope const would lack.
extern "C" ZEVO_API const zevo_engine_version X11_VERSION = {60002, 60001, 1, "series C test"};

namespace {

// Persists between calls of X11CTL and is raised once in each, so it ties a command of the job to
// its case. Adding or moving a command shifts every later case.
int case_number;

// Passes only if the messages taken are exactly the expected ones in the same order; an empty list
// demands that there are none. The count is compared first, so the loop reads only elements that
// were filled.
bool messages_are(std::initializer_list<int32_t> expected) {
  int32_t messages[16];
  const int count = ctest_take_messages(messages, 16);
  if (count != static_cast<int>(expected.size())) return false;
  int i = 0;
  for (int32_t m : expected)
    if (messages[i++] != m) return false;
  return true;
}

// Fills an engine name field, which is padded with blanks and has no terminator. The text must be
// at most 8 characters, as nothing here cuts it.
void set8(char* field, const char* text) {
  std::memset(field, ' ', 8);
  std::memcpy(field, text, std::strlen(text));
}

// Reads entry n through the shared dictionary block and trims the padding. As a side effect the
// block then describes entry n, which names_and_series relies on when it checks the width and
// formats. An all-blank name gives an empty string, since npos + 1 is 0.
std::string name_of(int32_t n, int32_t* w) {
  DICGET(&n, w);
  std::string s(CMADIC.NAME, 8);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Sets the engine's blocks by hand in place of a parsed command, calls one routine at a time and
// puts back the values that would disturb a later call. The lines printed here are checked by
// listing_of_names in the next case.
void names_and_series(int32_t* w) {
  std::memset(CMATIM.NEXT_MODEL_NAME, ' ', 8);
  // 9999 is the last model number, so the next name starts again at MOD_1 and a message says so.
  CMNTIM.MODEL_NUMBER = 9999;
  TGMDLN();
  ctest_check(std::memcmp(CMATGT.MODEL_NAME, "MOD_1   ", 8) == 0 && messages_are({15013}),
              "TGMDLN at 9999: 15013, MOD_1");
  std::memset(CMNTGT.MODEL_KEY_FLAG, 0, 6);
  // Only the third flag is on, so just one line of the model listing is expected.
  CMNTGT.MODEL_KEY_FLAG[2] = 1;
  set8(CMATGT.REQ_MODEL_NAME, "MOD_1");
  TGPMDI();
  CMNTGT.MODEL_KEY_FLAG[2] = 0;

  std::memset(CMNTGT.NEW_KIND_FLAG, 0, sizeof CMNTGT.NEW_KIND_FLAG);
  // Kinds 1 and 3 are requested, and their labels must come out next to each other in the output
  // with no gap for kind 2.
  CMNTGT.NEW_KIND_FLAG[0] = CMNTGT.NEW_KIND_FLAG[2] = 1;
  std::memset(CMATGT.PROC_NAME, ' ', 12);
  std::memcpy(CMATGT.PROC_NAME, "EXSMOOTH", 8);
  CMNTGT.PROC_NAME_LEN = 8;
  set8(CMATGT.MODEL_NAME, "MOD_2");
  // Two labels of 60 characters each, without terminators, so they are compared by the lengths
  // returned. The second is longer by 4 because "95% LCL" has 7 characters where "Fit" has 3.
  char labels[120];
  int32_t lens[2] = {-1, -1};
  char sales[8];
  set8(sales, "SALES");
  TGBVRL(sales, labels, lens);
  ctest_check(lens[0] == 34 && lens[1] == 38, "TGBVRL: lengths 34 and 38");
  ctest_check(std::string(labels, 34) == "Fit for SALES from EXSMOOTH, MOD_2" &&
                  std::string(labels + 60, 38) == "95% LCL for SALES from EXSMOOTH, MOD_2",
              "TGBVRL: the two labels");

  struct SvarCase {
    int32_t nnew, level;
    uint8_t check;
    int32_t nout, message;
    const char* what;
  };
  const SvarCase svars[] = {
      {61, 2, 1, 0, 15049, "TGSVAR 61, CHECK: 15049"},
      {61, 2, 0, 61, 0, "TGSVAR 61 without CHECK passes"},
      {0, 2, 1, 0, 0, "TGSVAR 0: nothing"},
  };
  for (const SvarCase& c : svars) {
    // Fresh copies for each row, because the routine takes pointers to plain variables. The -1 in
    // nout shows that the result was really written.
    int32_t nnew = c.nnew, level = c.level, nout = -1;
    uint8_t check = c.check;
    TGSVAR(&nnew, &level, &nout, &check);
    const bool reported = c.message ? messages_are({c.message}) : messages_are({});
    ctest_check(nout == c.nout && reported, c.what);
  }
  const int32_t saved_suffix = CMNTGT.MAX_SUFFIX;
  CMNTGT.MAX_SUFFIX = 9998;
  CMNTGT.SERIES_PER_SUFFIX = 4;
  int32_t nnew = 8, level = 2, nout = -1;
  uint8_t check = 1;
  // Eight new series at four per suffix need two more suffixes, and 9998 + 2 passes 9999, so
  // nothing is granted.
  TGSVAR(&nnew, &level, &nout, &check);
  ctest_check(nout == 0 && messages_are({15029}), "TGSVAR past suffix 9999: 15029");
  CMNTGT.MAX_SUFFIX = saved_suffix;
  CMNTGT.SERIES_PER_SUFFIX = 0;

  DICGNV(w);
  int32_t entries = CMNDIC.NENTRY, unused = 0;
  uint8_t list = 0;
  // Leaves a single kind requested, so each TGDICP call below must add exactly one entry.
  CMNTGT.NEW_KIND_FLAG[2] = 0;
  CMNTGT.CUR_SUFFIX = 5;
  // The setting selects the character between the stem and the suffix: 2 gives FIT#5 and 3 gives
  // FIT_5.
  for (const auto& [setting, expected] : {std::pair{2, "FIT#5"}, std::pair{3, "FIT_5"}}) {
    CMNTIM.TSET_INT_5 = setting;
    TGDICP(&unused, labels, w, &list);
    DICGNV(w);
    const bool one_more = CMNDIC.NENTRY == entries + 1;
    const std::string name = name_of(entries + 1, w);
    // Width 0 means a numeric variable. The print format packs type, width and decimals into one
    // integer, here 5, 11 and 5.
    ctest_check(one_more && name == expected && CMNDIC.WIDTH == 0 && CMNDIC.PRTFMT == (5 << 16) + (11 << 8) + 5 &&
                    CMNDIC.VLSNUM == 0 && CMNDIC.VRLPOS > 0,
                expected);
    // Cuts the dictionary back to its old size, so the second setting again finds its new variable
    // at entries + 1.
    DICTRU(&entries, w);
  }
  CMNTIM.TSET_INT_5 = 2;
}

// The listing of the first case: the console sends a line when the next
// one begins, so the lines of a case are read in the case after it.
void listing_of_names() {
  const std::string text = ctest_take_transcript();
  // The search texts begin and end with a line feed, so a match is a whole line starting in its
  // first column. Exactly one match also rules out a line printed twice.
  auto count = [&](const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  ctest_check(count("\nApplying INITIAL estimates from MOD_1.\n") == 1, "TGPMDI with flag 3 alone: the item from column 10");
  ctest_check(count("\nThe procedure specifications would create 61 new variables.\n") == 1,
              "TGSVAR: the line with 61 from column 43");
  ctest_check(count("\nLargest variable suffix: 9998\n") == 1, "TGSVAR: the largest suffix 9998");
  ctest_check(count("FIT#5") == 0 && count("FIT_5") == 0, "TGDICP without LIST prints nothing");
}

// Goes from refused calls to a complete pass, so the last part also shows that the refusals left
// the pass interface usable.
void interface_modes(int32_t* w) {
  listing_of_names();
  int32_t mode = 1, casevec = 5, nslots = 77, status = -1;
  // A CASEVEC that is not 0 on entry is refused, and the 77 shows that NSLOTS was left alone.
  DATINI(&mode, &casevec, &nslots, w, &status);
  ctest_check(status == 2 && nslots == 77 && casevec == 5, "DATINI with CASEVEC set: 2, NSLOTS kept");
  mode = 3;
  // Back to 0, so that the status 3 expected next can only come from the mode.
  casevec = 0;
  uint8_t rewrite = 0, series = 0, skip = 0, split = 9, eod = 9;
  int32_t add = 0, nvars = -1, unused = 0;
  double weight = 42;
  int32_t statuses[4];
  DATINI(&mode, &casevec, &nslots, w, &statuses[0]);
  DATREW(&mode, &rewrite, &series, &add, &nvars, w, &statuses[1]);
  DATNXT(&mode, &skip, &unused, &weight, w, &split, &eod, &statuses[2]);
  DATEND(&mode, w, &statuses[3]);
  DATCLS(&mode, &unused, &unused);
  ctest_check(statuses[0] == 3 && statuses[1] == 3 && statuses[2] == 3 && statuses[3] == 3 && casevec == 0 &&
                  weight == 42 && !CMNGLB.NOPASS && messages_are({}),
              "mode 3: status 3 from every routine, nothing changed");
  mode = 1;
  DATINI(&mode, &casevec, &nslots, w, &status);
  ctest_check(status == 0 && casevec == CMNGLB.CASVEC && casevec > 0 && nslots == CMNOBV.NVSLOT,
              "DATINI mode 1: the case vector and its slots");
  series = 1;
  // The refusal does not end the pass: the same call with SERIES off succeeds next, without
  // another DATINI.
  DATREW(&mode, &rewrite, &series, &add, &nvars, w, &status);
  ctest_check(status == 6, "DATREW refuses SERIES in mode 1");
  series = 0;
  DATREW(&mode, &rewrite, &series, &add, &nvars, w, &status);
  ctest_check(status == 0 && nvars == 3, "DATREW mode 1: NVARS 3");
  int cases = 0;
  for (;;) {
    // A return with split set marks the end of a group and carries no case, so it is not counted.
    DATNXT(&mode, &skip, &unused, &weight, w, &split, &eod, &status);
    if (status != 0 || eod) break;
    if (!split) ++cases;
  }
  DATEND(&mode, w, &status);
  ctest_check(cases == 6 && status == 0, "mode 1 reads the six cases");
}

// The job now splits by G into cases 1 to 3 and 4 to 6, while the use range is 2 to 3. The second
// group therefore delivers no case but still reports its end.
void skipping_use(int32_t* w) {
  CMNTIM.USE_START_SET = CMNTIM.USE_END_SET = 1;
  CMNTIM.USE_START_IS_DATE = CMNTIM.USE_END_IS_DATE = 0;
  CMNTIM.USE_START_CASE = 2;
  CMNTIM.USE_END_CASE = 3;
  int32_t mode = 2, casevec = 0, nslots = 0, status = -1, add = 0, nvars = 0, unused = 0;
  uint8_t rewrite = 0, series = 0, skip = 1, split = 0, eod = 0;
  DATINI(&mode, &casevec, &nslots, w, &status);
  DATREW(&mode, &rewrite, &series, &add, &nvars, w, &status);
  std::string seen;
  double weight = 0;
  for (int guard = 0; guard < 20; ++guard) {
    // Reset before each call, so the 99 found after the loop proves that the call reporting the
    // end of data left the weight alone.
    weight = 99;
    DATNXT(&mode, &skip, &unused, &weight, w, &split, &eod, &status);
    if (status != 0) break;
    if (eod) {
      seen += "E";
      break;
    }
    // CASEVEC counts doubles from 1 within the workspace, hence the cast and the - 1. The first
    // slot is SALES, whose values 1 to 6 equal the case numbers.
    const double* cases = reinterpret_cast<const double*>(w) + (casevec - 1);
    seen += split ? std::string("|") : std::to_string(static_cast<int>(cases[0]));
  }
  // Group one gives 2, 3 and its end, group two only its end, then comes the end of data.
  ctest_check(seen == "23||E" && weight == 99, "DATNXT with SKIPUSE: cases 2 and 3, both group ends, the end");
  DATEND(&mode, w, &status);
  ctest_check(status == 0, "DATEND mode 2");
  // These blocks outlast the command, and a range left set would apply to the passes of later
  // cases.
  CMNTIM.USE_START_SET = CMNTIM.USE_END_SET = 0;
  CMNTIM.USE_START_CASE = CMNTIM.USE_END_CASE = 0;
}

// NM is 16 characters wide and takes two dictionary entries and two slots, so COST and PRICE are
// entries 4 and 5 and a case has five slots.
void map_and_refusal(int32_t* w) {
  int32_t mode = 2, casevec = 0, nslots = 0, status = -1, two = 2;
  DATINI(&mode, &casevec, &nslots, w, &status);
  // Marks NM for dropping, which leaves slots 1, 4 and 5.
  TGOBD1(&two, w);
  int32_t runs = 0, kept = -1, map[6] = {};
  TGOBMP(w, map, &runs, &kept);
  ctest_check(runs == 2 && kept == 3, "TGOBMP counts two runs and 3 kept slots");
  // The second call goes in with the counts of the first. Each run is source slot, target slot and
  // length: slot 1 stays at 1, and the two slots from 4 move to 2.
  TGOBMP(w, map, &runs, &kept);
  const int32_t expected[6] = {1, 1, 1, 4, 2, 2};
  ctest_check(std::memcmp(map, expected, sizeof map) == 0, "TGOBMP: runs (1, 1, 1) and (4, 2, 2)");
  // With every variable marked no slot is kept: the pass is refused and the
  // names come back.
  for (int32_t n : {1, 4, 5}) TGOBD1(&n, w);
  uint8_t rewrite = 0, series = 0;
  int32_t add = 0, nvars = 0;
  DATREW(&mode, &rewrite, &series, &add, &nvars, w, &status);
  // Kept aside because DATEND writes its own status over the one from DATREW.
  const int32_t rew = status;
  DATEND(&mode, w, &status);
  ctest_check(rew == 5 && status == 4 && messages_are({564}), "all variables dropped: 564, the pass refused");
  ctest_check(name_of(1, w) == "SALES" && name_of(2, w) == "NM" && name_of(4, w) == "COST" && name_of(5, w) == "PRICE",
              "a refused pass gives the variables their names back");
  // An error of level 3 refuses every later pass of the job: checked last.
  int32_t nnew = 61, level = 3, nout = -1;
  uint8_t check = 1;
  TGSVAR(&nnew, &level, &nout, &check);
  ctest_check(nout == 0 && messages_are({15052}), "TGSVAR 61, CHECK, level 3: 15052");
}

// Runs a pass from DATREW to DATEND and returns the number of cases delivered, or -1 on failure.
// The caller must have called DATINI first, and marks dropped variables between the two.
int read_all(int32_t* w, int32_t mode, uint8_t series) {
  int32_t status = 0, add = 0, nvars = 0, unused = 0;
  uint8_t rewrite = 0, skip = 0, split = 0, eod = 0;
  DATREW(&mode, &rewrite, &series, &add, &nvars, w, &status);
  if (status != 0) return -1;
  int cases = 0;
  double weight = 0;
  for (;;) {
    DATNXT(&mode, &skip, &unused, &weight, w, &split, &eod, &status);
    if (status != 0 || eod) break;
    if (!split) ++cases;
  }
  DATEND(&mode, w, &status);
  return status == 0 ? cases : -1;
}

// F is 1, 0 and 1 over the three cases, so two of them pass the filter. The filter is held as the
// dictionary entry of F, which is 2.
void unchanged_pass(int32_t* w) {
  const int32_t filter = CMNOBV.PRMFLT;
  int32_t mode = 2, casevec = 0, nslots = 0, status = -1;
  DATINI(&mode, &casevec, &nslots, w, &status);
  const int delivered = read_all(w, 2, 0);
  DICGNV(w);
  ctest_check(delivered == 2 && CMNDIC.NENTRY == 2 && CMNTGO.RECORDS_OUT == 0 && CMNOBV.PRMFLT == filter &&
                  filter == 2,
              "no series switch and no drops: the filter holds, nothing is written");
}

void filter_replaced(int32_t* w) {
  // Raised only around DATINI, for the one variable this case adds, and cleared at once.
  CMNGLB.NEXTRA = 1;
  int32_t mode = 2, casevec = 0, nslots = 0, status = -1, f = 2;
  DATINI(&mode, &casevec, &nslots, w, &status);
  CMNGLB.NEXTRA = 0;
  // The old F is marked before its replacement of the same name goes into the dictionary.
  TGOBD1(&f, w);
  set8(CMADIC.NAME, "F");
  CMNDIC.WIDTH = 8;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = (1 << 16) + (8 << 8);
  // DICPUT takes its entry from the shared block, so fields left over from an earlier entry have
  // to be cleared.
  CMNDIC.MISCOD = CMNDIC.VRLPOS = CMNDIC.VLSNUM = 0;
  int32_t append = 0, expected = 0;
  DICPUT(&append, &expected, w);
  const int delivered = read_all(w, 2, 1);
  int32_t found = 0;
  DICSCH(&found, "F       ", 8, w);
  // Two cases are delivered but three are written. The new F is found at entry 2, as the old one
  // is gone.
  ctest_check(delivered == 2 && CMNTGO.RECORDS_OUT == 3 && found == 2 && CMNDIC.WIDTH == 8,
              "the pass writes every case, the filter-rejected one too, and F is now text");
  ctest_check(CMNOBV.PRMFLT == 0 && CMNOBV.PASFLT == 0, "a filter replaced by a text variable of its name is dropped");
}

}  // namespace

// The entry point for each X11ARIMA command: it drops messages left from before, reads the
// command's token, runs one case and reports it done.
extern "C" ZEVO_API void X11CTL(int32_t* w) {
  ++case_number;
  int32_t earlier[16];
  // Without this, messages raised between two commands would be counted against the next case.
  ctest_take_messages(earlier, 16);
  // The command's own tokens: the job's commands have none.
  uint8_t list = 1;
  SSNXT3(&list, w);
  switch (case_number) {
    case 1: names_and_series(w); break;
    case 2: interface_modes(w); break;
    case 3: skipping_use(w); break;
    case 4: unchanged_pass(w); break;
    case 5: filter_replaced(w); break;
    case 6: map_and_refusal(w); break;
    default: ctest_check(0, "a case the job does not have");
  }
  // Skips to the end of the command only if the parser is not there yet.
  if (CMNSYM.TYPE != zevo::blocks::kEndOfCommand) SSKIPC(w);
  ctest_case_done(case_number);
}
