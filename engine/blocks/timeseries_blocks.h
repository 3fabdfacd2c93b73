// The time-series facility's blocks: the TSET settings and the date
// definition of the working file (CMNTIM, CMXTIM, CMATIM), the facility's
// state and constant texts (CMNTGT, CMATGT), the date-label layout (CMNDTV,
// CMADTV), CMNPCI, the forecast bookkeeping (CMNMDF), the time-series
// pass (CMNTGO) and the print columns of the date layout (CMNPRC). Stored
// in the block library; procedure libraries read and set them by name. Arrays "by position" or "by component id" are indexed
// from 1 (element 0 unused) unless the field says what element 0 holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::blocks {

inline constexpr int kDateComponents = 11;  // CYCLE_ .. OBS_, DATE_
inline constexpr int kDatePositions = 11;

// Settings and the date definition. Flags are one byte (zero false).
struct CmnTim {
  double CI_PERCENT;         // confidence level in percent; default 95
  double TSET_VALUE_2;       // read by the procedure libraries; default 0.001
  double TSET_VALUE_3;       // default 0.0001
  double PRD_START_DATE[10]; // PREDICT start by component id 1..10 (element k-1); SYSMIS none
  double PRD_END_DATE[10];
  double USE_START_DATE[10]; // USE start by component id
  double USE_END_DATE[10];
  std::int32_t MODEL_FILE_POS;  // end position of the model file
  std::int32_t LAST_MODEL_POS;  // newest model
  std::int32_t LAST_PART_POS;   // last begin record written
  std::int32_t DATE_VAR_NUM[12];  // [0] number of DATE_, 0 none; [k] dictionary number at position k
  std::int32_t DATE_STEP[12];     // [0] increment of the last component per case; [k] units per unit before
  std::int32_t DATE_COMP[12];     // [k] component id at position k
  std::int32_t TSET_VAR_NUM;      // variable named by TSET_VAR_NAME, 0 none
  std::int32_t MODEL_FILE;        // handle of the model file " IOTSSP "
  std::int32_t TSET_INT_1;        // defaults 1, 16, 7
  std::int32_t TSET_INT_2;
  std::int32_t TSET_INT_3;
  std::int32_t DATE_COMP_COUNT;   // numeric date variables n
  std::int32_t PRD_START_CASE;
  std::int32_t PRD_END_CASE;
  std::int32_t PERIODICITY;       // default 1
  std::int32_t TSET_INT_4;        // defaults 2, 2
  std::int32_t TSET_INT_5;
  std::int32_t MODEL_NUMBER;      // counter of model names
  std::int32_t DATE_VAR_COUNT;    // date variables, DATE_ included
  std::int32_t USE_START_CASE;
  std::int32_t USE_END_CASE;
  std::uint8_t TSET_FLAG_1;       // defaults false, false, true
  std::uint8_t TSET_FLAG_2;
  std::uint8_t TSET_FLAG_3;
  std::uint8_t DATES_IN_EFFECT;   // DATE_COMP_COUNT >= 1
  std::uint8_t TSET_MISSING;      // only the system-missing value counts as missing
  std::uint8_t PRD_START_IS_DATE;
  std::uint8_t PRD_END_IS_DATE;
  std::uint8_t PRD_START_SET;
  std::uint8_t PRD_END_SET;
  std::uint8_t PERIOD_EXPLICIT;   // periodicity set explicitly, not derived
  std::uint8_t TSET_READY;        // the TSET defaults were applied in this run
  std::uint8_t USE_START_IS_DATE;
  std::uint8_t USE_END_IS_DATE;
  std::uint8_t USE_START_SET;
  std::uint8_t USE_END_SET;
  std::uint8_t PAD1;
  std::int32_t TSET_INT_6;        // default 0
  std::int32_t CHART_FILE;        // handle of the SYLK chart file " HRGSLK ", 0 none
  std::int32_t TSET_INT_7;        // kept with each model
  std::int32_t SYSFILE_WORD;      // the system-file reader's and writer's own word
  std::int32_t FIRST_COMP_START;  // starting value of the first date component
  std::uint8_t USE_ONE_PASS;      // the USE period holds for the next data pass only
  std::uint8_t PAD2[3];
};

// Extra settings.
struct CmxTim {
  double COMP_OFFSET[12];         // [k] 1 minus the lowest value of the component at position k
  std::int32_t MAX_FCST_CASES;    // default 1000
  std::int32_t MAX_NEW_VARS;      // default 60
  std::uint8_t DROP_DATES;        // the next reading of the definition drops it first
  std::uint8_t NO_DATE_RECORD;    // the kernel's switch: a saved system file gets no date record
  std::uint8_t OPEN_MODEL_FILE;   // TGINIT opens the model file
  std::uint8_t PAD;
};

// Setting texts, blank-padded.
struct CmaTim {
  char DATE_VAR_NAME[12][8];      // [k] name of the date variable at position k
  char TSET_VAR_NAME[8];
  char NEXT_MODEL_NAME[8];
  char NEXT_MODEL_LABEL[60];
  char MODEL_FILE_NAME[8];        // " IOTSSP "
};

// The facility's state.
struct CmnTgt {
  double PASS_REALS[2];           // cleared at the start of each pass
  double CASE_DATE[12];           // [k] date value of the current case (DATE_: its 8 characters)
  double PREV_DATE[12];           // [k] of the previous case
  std::int32_t CASE_COUNTER;
  std::int32_t COMP_NAME_LEN[12]; // [id] 6 5 8 6 5 4 5 7 7 4 5
  std::int32_t PERIOD_COPY;       // PERIODICITY as of the last date check
  std::int32_t MONTH_NAME_LEN[13];
  std::int32_t NEW_PREFIX_COUNT;  // 9
  std::int32_t COMP_SUBPERIODS[12];  // [id] 1 1 4 12 1 7 24 60 60 1 0
  std::int32_t MAX_SUFFIX;        // largest numeric suffix of a new-series name
  std::int32_t DAY_NAME_LEN[8];
  std::uint8_t AFTER_PRD_END;
  std::uint8_t AFTER_USE_END;
  std::uint8_t BEFORE_PRD_START;
  std::uint8_t BEFORE_USE_START;
  std::uint8_t IN_PRD;
  std::uint8_t IN_USE;
  std::uint8_t DATE_CHECK_FLAG;   // cleared by every date check
  std::uint8_t USE_RESTART;
  std::uint8_t USE_WARNED;
  std::uint8_t PAD1[3];
  std::int32_t GROUP_COUNT;
  std::int32_t SERIES_LIST;
  std::int32_t ENTRY_COUNT;       // the dictionary's entries as TGINIT found them
  std::int32_t START_COUNTERS[5]; // cleared by TGINIT with the model state
  std::int32_t PROC_COUNTERS[2];  // cleared by TGINIT with the series list
  std::int32_t MODEL_POS;
  std::int32_t MODEL_SPEC;
  std::int32_t PROC_NAME_LEN;
  std::int32_t MODEL_FOUND;
  std::int32_t SERIES_PER_SUFFIX;
  std::int32_t CUR_SUFFIX;
  std::int32_t MODEL_TSET_INT_7;
  std::uint8_t NEW_KIND_FLAG[10];
  std::uint8_t MODEL_KEY_FLAG[6];
};

// Constant and stamp texts.
struct CmaTgt {
  char COMP_NAME[12][8];          // [id]
  char MONTH_NAME[13][12];        // [1..12]
  char NEW_PREFIX[10][4];         // [1..9]
  char DAY_NAME[8][12];           // [1..7]
  char STAMP_DATE[9];             // date and time of the last TGINIT
  char STAMP_TIME[8];
  char PROC_NAME[12];
  char REQ_MODEL_NAME[8];
  char MODEL_LABEL[60];
  char MODEL_NAME[8];
  char MODEL_DATE[9];
  char MODEL_TIME[8];
  char PAD[2];
};

// The quarter-month relation and the date-label layout.
struct CmnDtv {
  std::int32_t COMP_LOWEST[12];   // [id] lowest value: 1, 0 for HOUR_ MINUTE_ SECOND_
  std::int32_t QUARTER_POS;       // position of QUARTER_, 0 none
  std::int32_t MONTH_POS;
  std::int32_t POS_MAP[11];       // [k] position counted without QUARTER_; 0 for QUARTER_
  std::int32_t LABEL_WIDTH;       // at most 8; 6 for the case-number heading
  std::int32_t LABEL_PART_COUNT;
  std::int32_t LABEL_PART_VAR[11];    // [p] dictionary number shown by part p
  std::int32_t LABEL_PART_WIDTH[11];
  std::int32_t LABEL_PART_START[11];  // first character of the part in the label
  std::int32_t LABEL_PART_KIND[11];   // 1 number, 2 month, 3 quarter, 4 weekday, 5 after ":"
  std::uint8_t QUARTER_AND_MONTH;
  std::uint8_t PAD[3];
};

struct CmaDtv {
  char LABEL_SEP[11];             // [p] separator after part p
  char LABEL_PICTURE[8];
  char PAD[1];
};

struct CmnPci {
  std::int32_t VALUES[10];        // 0 .. 9 at start-up
};

struct CmnMdf {
  std::int32_t WORDS[9];          // forecast-case bookkeeping; the first eight cleared at start-up
};

// The print columns of the date layout.
struct CmnPrc {
  std::int32_t WORDS[3];          // not used by the engine
  std::int32_t PRINT_LINE_END[4]; // [l-1] last column used on print line l (1..4)
};

// The model keywords a procedure allows: per entry of the keyword table
// (VARIABLE, SPECIFIC, STARTS, COEFFICI, FIT, INITIAL) negative not
// allowed, 1 on by default, otherwise allowed and off. Set by the library.
struct CmnTap {
  std::int32_t ENTRY[6];
};

// The time-series data pass.
struct CmnTgo {
  std::uint8_t TS_PASS_ACTIVE;    // a time-series pass is running; closing the program clears it
  std::uint8_t DROPPED_VARS;      // variables were renamed " NO NAME"; the pass removes them
  std::uint8_t TS_PASS_STARTED;   // the pass start has run in this pass
  std::uint8_t SERIES_WRITE;      // DATREW's series switch: cases go back with their new series
  std::int32_t MAP_CELLS;         // projection map size in 4-byte cells (3 per run)
  std::int32_t BUF_SLOTS;         // value slots of the saved-case buffer
  std::int32_t RECORDS_OUT;       // records written to the new work file in this pass
  std::int32_t MAP_RUNS;
  std::int32_t KEPT_SLOTS;        // value slots kept in each output record
  std::int32_t MAP_INDEX;         // workspace cell of the projection map, 0 none
  std::int32_t BUF_INDEX;         // workspace cell of the saved-case buffer, 0 none
  std::int32_t NAMES_INDEX;       // workspace cell of the dropped variables' old names, 0 none
  std::int32_t NAMES_COUNT;       //   entries of (number, 8 characters) held there
  std::uint8_t CASE_READ;         // a case has been read in this pass
  std::uint8_t OUTPUT_OPEN;       // the pass opened the output work file itself
  std::uint8_t WRITE_FAILED;      // a record could not be written; nothing is installed
  std::uint8_t PAD;
};

static_assert(offsetof(CmnTim, PRD_START_DATE) == 24);
static_assert(offsetof(CmnTim, MODEL_FILE_POS) == 344);
static_assert(offsetof(CmnTim, DATE_VAR_NUM) == 356);
static_assert(offsetof(CmnTim, TSET_VAR_NUM) == 500);
static_assert(offsetof(CmnTim, TSET_FLAG_1) == 560);
static_assert(offsetof(CmnTim, TSET_INT_6) == 576);
static_assert(offsetof(CmnTim, USE_ONE_PASS) == 596);
static_assert(sizeof(CmnTim) == 600);
static_assert(offsetof(CmxTim, MAX_FCST_CASES) == 96);
static_assert(offsetof(CmxTim, DROP_DATES) == 104);
static_assert(sizeof(CmxTim) == 112);
static_assert(offsetof(CmaTim, TSET_VAR_NAME) == 96);
static_assert(sizeof(CmaTim) == 180);
static_assert(offsetof(CmnTgt, CASE_COUNTER) == 208);
static_assert(offsetof(CmnTgt, AFTER_PRD_END) == 404);
static_assert(offsetof(CmnTgt, GROUP_COUNT) == 416);
static_assert(sizeof(CmnTgt) == 504);
static_assert(offsetof(CmaTgt, STAMP_DATE) == 388);
static_assert(sizeof(CmaTgt) == 512);
static_assert(offsetof(CmnDtv, LABEL_WIDTH) == 100);
static_assert(sizeof(CmnDtv) == 288);
static_assert(sizeof(CmaDtv) == 20);
static_assert(offsetof(CmnTgo, MAP_CELLS) == 4);
static_assert(sizeof(CmnTgo) == 44);
static_assert(offsetof(CmnPrc, PRINT_LINE_END) == 12);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnTim CMNTIM;
extern zevo::blocks::CmxTim CMXTIM;
extern zevo::blocks::CmaTim CMATIM;
extern zevo::blocks::CmnTgt CMNTGT;
extern zevo::blocks::CmaTgt CMATGT;
extern zevo::blocks::CmnDtv CMNDTV;
extern zevo::blocks::CmaDtv CMADTV;
extern zevo::blocks::CmnPci CMNPCI;
extern zevo::blocks::CmnMdf CMNMDF;
extern zevo::blocks::CmnTgo CMNTGO;
extern zevo::blocks::CmnPrc CMNPRC;
extern zevo::blocks::CmnTap CMNTAP;
}
