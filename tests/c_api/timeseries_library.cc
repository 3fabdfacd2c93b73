// A procedure library against the engine's exports and blocks: its routine
// SEASON runs one case of the time-series checks per call, in the order of
// the job in timeseries_c_test.c, whose dictionary holds YEAR_ 1, MONTH_ 2,
// X 3 and G 4 over six cases (groups of G: 1 1 1 2 2 2; X of case 5
// missing).
#include <cfloat>
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "timeseries_c_test.h"
#include "zevo/casepass.h"
#include "zevo/parsing.h"
#include "zevo/session.h"
#include "zevo/timeseries.h"
#include "zevo/workspace.h"

// Each SEASON call takes away old messages, moves to the first token after the command name and
// runs the case its counter selects. The cases drive the engine through its exported routines, the
// shared blocks such as CMNTGT and CMNTIM, and the workspace w, whose blocks are addressed from 1.
// Some cases rely on what an earlier one left behind, for instance the table of allowed keywords,
// the listing or the USE period. They therefore have to run in the order of the job.
extern "C" ZEVO_API const zevo_engine_version SEA_VERSION = {60002, 60001, 1, "time-series C test"};

namespace {

int case_number;
int32_t messages[16];
int message_count;

// The numbers must match in order as well as in count. The call takes the messages away, so a
// second call would no longer see them; an empty list asserts that nothing was reported.
bool messages_are(std::initializer_list<int32_t> expected) {
  message_count = ctest_take_messages(messages, 16);
  if (message_count != static_cast<int>(expected.size())) return false;
  int i = 0;
  for (int32_t m : expected)
    if (messages[i++] != m) return false;
  return true;
}

void advance(int32_t* w) {
  uint8_t list = 1;
  SSNXT3(&list, w);
}

// The largest free block of the workspace, in bytes.
int32_t largest_free(int32_t* w) {
  // A count of -1 in units of one byte makes got the size of the largest block. The block is given
  // back at once, so measuring leaves the workspace as it was.
  int32_t index = 0, unit = 1, count = -1, size = 1, got = 0;
  GETMEM(&index, &unit, &count, &size, &got, w);
  if (index > 0 && got > 0) FREMEM(&index, &unit, &size, &got, w);
  return got;
}

// Each keyword fills 8 characters, so four of them make the length of 32 passed to TGKEYS.
constexpr char kKeys[] = "ALPHA   BETA    GAMMA   DELTA   ";

// The flags start at 9, a value no expectation contains, so a flag that TGKEYS leaves alone fails
// the comparison.
void keywords(int32_t* w, const int32_t* deflt, const int32_t (&expected)[4], int32_t nset, const char* what) {
  int32_t flags[4] = {9, 9, 9, 9}, n = 4, got = -1;
  TGKEYS(flags, &n, kKeys, 32, deflt, &got, w);
  ctest_check(std::memcmp(flags, expected, sizeof flags) == 0 && got == nset, what);
}

// Flags are numbered from 1 and all six are compared, so the ones not listed must be 0.
bool model_flags(std::initializer_list<int> set) {
  uint8_t want[6] = {};
  for (int k : set) want[k - 1] = 1;
  return std::memcmp(CMNTGT.MODEL_KEY_FLAG, want, 6) == 0;
}

// The bounds are case numbers with both ends included, so the two date marks are cleared along
// with them.
void set_use(bool start, int32_t first, bool end, int32_t last) {
  CMNTIM.USE_START_SET = start;
  CMNTIM.USE_START_CASE = first;
  CMNTIM.USE_END_SET = end;
  CMNTIM.USE_END_CASE = last;
  CMNTIM.USE_START_IS_DATE = CMNTIM.USE_END_IS_DATE = 0;
}

struct Checked {
  int32_t result, maxuse;
  uint8_t missing, empty;
};

// TGCKSF in a pass of the library's own, as the time-series pass reads.
Checked check_file(int32_t* w, bool checkmiss) {
  // These start values show which fields were never written. A refused pass returns them as they
  // are, and the result of -1 then fails the caller's check.
  Checked c{-1, -1, 9, 9};
  OBINIT(w);
  if (CMNGLB.NOPASS || !CMNOBV.AREADY) return c;
  OBPINI(w);
  CMNTGO.TS_PASS_ACTIVE = 1;
  int32_t index = 0, unit = 4, count = 1, size = 4, got = 0, nlist = 1;
  GETMEM(&index, &unit, &count, &size, &got, w);
  // The list of series has a single entry, stored in a workspace block that TGCKSF reaches through
  // SERIES_LIST. That index is set back to 0 after the block is freed, so that it does not point
  // to released memory.
  w[index - 1] = 3;  // X
  CMNTGT.SERIES_LIST = index;
  uint8_t miss = checkmiss ? 1 : 0;
  // CASVEC counts doubles from 1, hence the subtraction.
  auto* cases = reinterpret_cast<double*>(w) + (CMNGLB.CASVEC - 1);
  c.result = TGCKSF(cases, w, &nlist, &miss, &c.maxuse, &c.missing, &c.empty);
  CMNTGO.TS_PASS_ACTIVE = 0;
  // After an error the pass is refused; the end of the procedure ends it.
  if (!CMNGLB.NOPASS) OBPEND(w);
  FREMEM(&index, &unit, &size, &got, w);
  CMNTGT.SERIES_LIST = 0;
  return c;
}

// The cases a plain pass delivers.
int delivered(int32_t* w) {
  OBINIT(w);
  if (CMNGLB.NOPASS || !CMNOBV.AREADY) return -1;
  OBPINI(w);
  int n = 0;
  for (;;) {
    OBSERV(w);
    if (CMNGLB.ENDDAT) break;
    // A reading that only announces a new split group is not a case and is left out of the count.
    if (!CMNGLB.NEWSPL) ++n;
  }
  OBPEND(w);
  return n;
}

void list_services() {
  int32_t v[4] = {0, 1, -2, 1}, n = 4, count = -1;
  TGSHVE(v, &n, &count);
  // The positive values stand at places 2 and 4; those place numbers come back at the front, and
  // count gives how many there are.
  const int32_t shown[4] = {2, 4, -2, 0};
  ctest_check(count == 2 && std::memcmp(v, shown, sizeof v) == 0, "TGSHVE (0, 1, -2, 1): 2, (2, 4, -2, 0)");

  int32_t keys[2], values[2], max = 2, used = 0, ierr = -1;
  int32_t key = 7, value = 70;
  TGSTOR(&max, &used, keys, values, &key, &value, &ierr);
  key = 8, value = 80;
  TGSTOR(&max, &used, keys, values, &key, &value, &ierr);
  ctest_check(ierr == 0 && used == 2, "TGSTOR two pairs");
  // Key 7 is already stored, but TGSTOR does not replace its value: with both places taken the
  // call is refused.
  key = 7, value = 71;
  TGSTOR(&max, &used, keys, values, &key, &value, &ierr);
  ctest_check(ierr == 15044 && used == 2 && values[1] == 80, "TGSTOR full: 15044, nothing stored");

  int32_t pos = 0, found = -1;
  key = 8;
  TGFIND(&used, &pos, keys, values, &key, &found);
  ctest_check(pos == 2 && found == 80, "TGFIND the pair of key 8");
  // The search starts after POS, so it can be continued from the last find. Here POS is already
  // the last pair and nothing remains.
  TGFIND(&used, &pos, keys, values, &key, &found);
  ctest_check(pos == 2 && found == 0, "TGFIND from POS = N: 0, POS kept");

  char dst[10];
  int32_t ten = 10, l = -1;
  TGLJTR("  A   BC  ", &ten, dst, &l);
  // Leading blanks go and the three inner blanks shrink to one, which leaves four characters.
  ctest_check(l == 4 && std::memcmp(dst, "A BC      ", 10) == 0, "TGLJTR: A BC, 4");
  TGLJTR("          ", &ten, dst, &l);
  ctest_check(l == 0, "TGLJTR of blanks: 0");
}

}  // namespace

extern "C" ZEVO_API void SEASON(int32_t* w) {
  ++case_number;
  // Messages left from before this command would otherwise be counted as the case's own.
  ctest_take_messages(messages, 16);
  // A procedure names its model specification before it parses; 2 keeps
  // models, so the lookup looks at the (empty) model file.
  CMNTGT.MODEL_SPEC = 2;
  advance(w);
  switch (case_number) {
    case 1: {
      // The first element is the number of defaults that follow, so this list names flags 1 and 3.
      const int32_t deflt[] = {2, 1, 3};
      keywords(w, deflt, {1, 0, 1, 0}, 2, "TGKEYS on an empty list: the defaults");
      break;
    }
    case 2: {
      const int32_t deflt[] = {1, 2};
      keywords(w, deflt, {1, 1, 1, 1}, 4, "TGKEYS ALL NOSUCH: every flag");
      ctest_check(messages_are({15014}), "TGKEYS ALL NOSUCH: 15014 once");
      break;
    }
    case 3: {
      // Entries outside 1..4 of the default list are ignored.
      const int32_t deflt[] = {3, 1, 9, -2};
      // Flag 1 comes from the defaults and flag 3 from GAMMA.
      keywords(w, deflt, {1, 0, 1, 0}, 2, "TGKEYS DEFAULTSX GAMMA: the defaults by three letters");
      break;
    }
    case 4: {
      // The ones at places 1 and 2 are what an empty command sets. The table stays in the shared
      // block for the cases that follow, until case 8 replaces it.
      const int32_t allowed[6] = {1, 1, 0, -1, 0, 0};
      std::memcpy(CMNTAP.ENTRY, allowed, sizeof allowed);
      TGPARS(w);
      ctest_check(model_flags({1, 2}), "TGPARS empty: flags 1 and 2");
      ctest_check(messages_are({15004}) && CMNTGT.MODEL_FOUND == -1, "TGPARS: no model file, 15004");
      break;
    }
    case 5:
      TGPARS(w);
      // The eleven letters of the name are cut to eight and raised to capitals.
      ctest_check(std::memcmp(CMATGT.REQ_MODEL_NAME, "ABCDEFGH", 8) == 0, "TGPARS name ABCDEFGH");
      ctest_check(messages_are({15007, 15003}), "TGPARS long name: 15007, then no model of that name 15003");
      break;
    case 6:
      TGPARS(w);
      ctest_check(messages_are({15039, 15004}), "TGPARS a number: 15039");
      break;
    case 7:
      TGPARS(w);
      ctest_check(model_flags({4}), "TGPARS COEFF ignored, FIT flag 4");
      ctest_check(messages_are({15095, 15004}), "TGPARS a forbidden keyword: 15095");
      break;
    case 8: {
      std::memset(CMNTAP.ENTRY, 0, sizeof CMNTAP.ENTRY);
      CMNTAP.ENTRY[0] = 1;
      // Two models of specification 2 and a newer one of 4 on the chain,
      // in the model file TGINIT opens as a procedure's start.
      TGINIT(w);
      // Kept so that the end of the chain can be put back after the check and later cases do not
      // meet these three models.
      const int32_t chain = CMNTIM.LAST_MODEL_POS;
      // TGWBEG returns the position of the new model, and the lambda itself stores it as the end
      // of the chain. It also changes MODEL_SPEC, which is why that is set back to 2 before TGPARS
      // looks for a model.
      auto keep = [](int32_t spec, const char* name) {
        CMNTGT.MODEL_SPEC = spec;
        std::memcpy(CMATGT.MODEL_NAME, name, 8);
        int32_t part = 1, len = 0, pos = 0;
        TGWBEG(&part, &len, &pos);
        CMNTIM.LAST_MODEL_POS = pos;
        return pos;
      };
      keep(2, "OLDER   ");
      const int32_t newest = keep(2, "NEWER   ");
      keep(4, "OTHER   ");
      CMNTGT.MODEL_SPEC = 2;
      TGPARS(w);
      ctest_check(model_flags({4}), "TGPARS FIT: flag 4 alone");
      // The search must pass over OTHER, which is last on the chain but of specification 4, and
      // stop at NEWER ahead of OLDER.
      ctest_check(newest > 0 && CMNTGT.MODEL_FOUND == 1 && CMNTGT.MODEL_POS == newest &&
                      std::memcmp(CMATGT.REQ_MODEL_NAME, "NEWER   ", 8) == 0 && messages_are({}),
                  "TGPARS FIT: the newest model of the specification");
      CMNTIM.LAST_MODEL_POS = chain;
      break;
    }
    case 9:
    case 10:
    case 11: {
      const int32_t before = largest_free(w);
      int32_t stream = 0, nstops = 0, index = -1, got = -1, n = -1, ierr = -1;
      uint8_t live = 1;
      TGPRLI(w, w, &stream, &live, nullptr, &nstops, &index, &got, &n, &ierr);
      if (case_number == 9) {
        ctest_check(ierr == 0 && n == 4 && got >= 4, "TGPRLI 3*2 7: four values");
        // The form 3*2 stands for the value 2 three times, so two items in the command make four
        // values.
        const int32_t want[4] = {2, 2, 2, 7};
        ctest_check(index > 0 && std::memcmp(w + index - 1, want, sizeof want) == 0, "TGPRLI: 2, 2, 2, 7");
        int32_t unit = 4, size = 4;
        FREMEM(&index, &unit, &size, &got, w);
      } else {
        // Case 10 reads 1.5, which is not an integer, and case 11 reads 101*1. Either failure must
        // also give back what was allocated, which the free size taken before the call proves.
        const int32_t want = case_number == 10 ? 15043 : 15041;
        ctest_check(ierr == want && index == 0 && got == 0 && n == 0, "TGPRLI failure: INDEX = GOT = N = 0");
        ctest_check(largest_free(w) == before, "TGPRLI failure: the workspace as before");
      }
      break;
    }
    case 12: {
      int32_t stream = 0, nstops = 0, index = -1, got = -1, n = -1, ierr = -1;
      uint8_t live = 1;
      // The index returned here counts doubles and not words, so the first value is reals[index -
      // 1] and the block is freed in units of 8.
      auto* reals = reinterpret_cast<double*>(w);
      TGPRLR(w, reals, &stream, &live, nullptr, &nstops, &index, &got, &n, &ierr);
      ctest_check(ierr == 0 && n == 4 && reals[index - 1] == 1.5 && reals[index] == 0.25 &&
                      reals[index + 1] == 0.25 && reals[index + 2] == -3,
                  "TGPRLR 1.5 2*0.25 -3");
      int32_t unit = 8, size = 8;
      FREMEM(&index, &unit, &size, &got, w);
      break;
    }
    case 13:
    case 14: {
      double date[10];
      // The fill of -1 shows which parts TGRDAT wrote: the year, the month and the quarter worked
      // out from it, month 7 falling in quarter 3, while date[0] stays untouched.
      for (double& d : date) d = -1;
      uint8_t failed = 9;
      int32_t level = 3;
      TGRDAT(date, &failed, &level, w);
      ctest_check(!failed && date[1] == 1990 && date[3] == 7 && date[2] == 3 && date[0] == -1,
                  "TGRDAT YEAR 1990 MONTH 7: quarter 3");
      ctest_check(messages_are({}), "TGRDAT: no message");
      break;
    }
    case 15: {
      double date[10] = {};
      uint8_t failed = 0;
      int32_t level = 0;
      TGRDAT(date, &failed, &level, w);
      ctest_check(failed && messages_are({}), "TGRDAT at level 0: flagged, not reported");
      break;
    }
    case 16: {
      int32_t nums[2] = {-1, -1}, n = 2;
      // Empties the transcript, so that the next case searches only what was listed from here on.
      ctest_take_transcript();
      TGFVAR(&n, nums, "X       NOSUCH  ", w);
      ctest_check(nums[0] == 3 && nums[1] == -1, "TGFVAR: X is 3, NOSUCH unchanged");
      ctest_check(messages_are({15012}), "TGFVAR: 15012");
      break;
    }
    case 17: {
      // The listing line of the case before, in columns 1-17 and 20-27.
      ctest_check(std::string(ctest_take_transcript()).find("MISSING VARIABLE:  NOSUCH") != std::string::npos,
                  "TGFVAR: MISSING VARIABLE: NOSUCH");
      list_services();
      int32_t src[3] = {5, 6, 7}, n = 3, index = 0, got = 0, ierr = -1;
      TGCPSL(w, src, &n, &index, &got, &ierr);
      ctest_check(ierr == 0 && got >= 3 && std::memcmp(w + index - 1, src, sizeof src) == 0, "TGCPSL copies");
      const int32_t before = largest_free(w);
      // The index still names the block of the first copy. A request for 2^30 words, or 4 GiB,
      // cannot be met, and since the old block is released as well, the free size may grow; hence
      // >= in the check below.
      n = 1 << 30;
      TGCPSL(w, src, &n, &index, &got, &ierr);
      ctest_check(ierr == 15011 && index == 0 && got == 0, "TGCPSL too large: 15011");
      ctest_check(largest_free(w) >= before, "TGCPSL: the old block given back, nothing kept");
      break;
    }
    case 18: {
      // The file is split by G at this point. Cases 2 and 3 both lie in the first group, so the
      // largest count is 2 and the second group has none.
      set_use(true, 2, true, 3);
      const Checked c = check_file(w, false);
      ctest_check(c.result == 0 && c.maxuse == 2 && c.empty && !c.missing, "TGCKSF: group 2 has no USE case");
      ctest_check(CMNTGT.GROUP_COUNT == 2, "TGCKSF: two groups");
      break;
    }
    case 19: {
      // Without a period each group of G counts in full, three cases each. The missing X of case 5
      // goes unnoticed because the missing check is off; case 20 keeps this setting and turns it
      // on.
      set_use(false, 0, false, 0);
      const Checked c = check_file(w, false);
      ctest_check(c.result == 3 && c.maxuse == 3 && !c.empty && !c.missing, "TGCKSF over all cases: 3");
      break;
    }
    case 20: {
      const Checked c = check_file(w, true);
      ctest_check(c.result == 0 && c.missing, "TGCKSF: X of case 5 is missing");
      break;
    }
    case 21: {
      set_use(true, 2, true, 3);
      // Makes the period hold for a single pass, so the next case, which reads the same file, must
      // get all six cases again.
      CMNTIM.USE_ONE_PASS = 1;
      // The pass runs the pending COMPUTE and rewrites the file: every case
      // is written, those outside the period are not delivered.
      ctest_check(delivered(w) == 2, "USE for one pass: the procedure gets cases 2 and 3");
      ctest_check(!CMNTIM.USE_START_SET && !CMNTIM.USE_ONE_PASS, "the pass ended the USE period");
      break;
    }
    case 22:
      ctest_check(delivered(w) == 6, "the next pass reads every case");
      break;
    case 23: {
      const Checked c = check_file(w, false);
      ctest_check(c.result == 0 && messages_are({15035}), "TGCKSF on a file of no case: 15035");
      break;
    }
    default:
      ctest_check(0, "a case the job does not have");
  }
  // Some cases leave part of the command unread; the rest is skipped unless the end has already
  // been reached.
  if (CMNSYM.TYPE != zevo::blocks::kEndOfCommand) SSKIPC(w);
  ctest_case_done(case_number);
}
