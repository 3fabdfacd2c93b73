// Storage of the named global blocks, with the values the block library
// supplies: the system-missing value, the machine constants and the message
// file's record length. Everything else starts as zero and is given its start
// value by the engine at session start. The format table, character classes
// and month tables are in constant_blocks.cc. The library keeps the load-time
// image of every writable block, so that each session starts from it.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>

#include "engine/blocks/block_library.h"
#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/blocks/macro_blocks.h"
#include "engine/blocks/table_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"

using namespace zevo::blocks;

extern "C" {

zevo_version_record COM_VERSION = {60002, 60002};

// The custom currencies start as "-,,,", a minus sign before negative
// values with "," grouping and "." the point, until start-up sets them.
CmnSys CMNSYS = [] {
  CmnSys block{};
  for (int k = 0; k < 5; ++k) {
    set_text(block.CURTXT[k], "-,,,");
    block.CURFMT[k][0] = ',' | '.' << 8 | ' ' << 16 | ' ' << 24;
    block.CURFMT[k][1] = 1;
  }
  return block;
}();
// The system-missing value is the most negative double: no arithmetic on
// ordinary data reaches it by accident, and it sorts below every value.
CmnGlb CMNGLB = [] {
  CmnGlb block{};
  block.SYSMIS = -DBL_MAX;
  block.SYSCPY = -DBL_MAX;  // the BLANKS value until start-up sets it
  block.SYSMS4 = -FLT_MAX;
  block.NCASGL = -1;
  return block;
}();
CmnIns CMNINS = {};
CmaIns CMAINS = {};
CmaGlb CMAGLB = {};
CmaMch CMAMCH = {};
CmnMch CMNMCH = {
    .HIGHST = DBL_MAX,
    // The lowest storable value is the next double above the missing value.
    .LOWEST = std::nextafter(-DBL_MAX, 0.0),
    .EPS = DBL_EPSILON,
    .MXINT8 = 9007199254740992.0,  // 2^53
    .RNDLIM = 1e15,
    .CHRTHI = DBL_MAX,
    .CHRTLO = std::nextafter(-DBL_MAX, 0.0),
    .TINYHI = 1e-30,
    .BLANK8 = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    .TINYLO = -1e-30,
    .MXINT4 = 16777216.0f,  // 2^24
    .MAXBYT = INT32_MAX,
    .CNTMAX = INT32_MAX,
    .PNTMAX = INT32_MAX,
    .NEGLIG = DBL_MIN,  // the smallest positive normalised double
    // exp(708) is finite with room to spare; exp(710) overflows.
    .MAXEXP = 708.0,
    .INT4LO = INT32_MIN,
    .INT4HI = INT32_MAX,
    // Any count at least the page length serves; a larger one only starts
    // a new page on the listing.
    .MAXSPC = 2147483647.0,
};
CmnHlp CMNHLP = {};
CmnErr CMNERR = {.NGROUP = -1, .HANDLE = 0, .INDEX = 0, .RECLEN = 112};
CmnGob CMNGOB = {};
CmnSpl CMNSPL = {};
CmaGrf CMAGRF = {};
CmnGrf CMNGRF = {};
CmnSqc CMNSQC = {};
CmaSqc CMASQC = {};
CmnPrl CMNPRL = {};
// The info record is cleared over all its words by the FINFO routines.
CmnIo CMNIO = [] {
  CmnIo block{};
  block.NWORDS = kInfoRecordWords;
  return block;
}();

// The point triple until the command subsystem reads the locale.
CmnLoc CMNLOC = {.DECPT = '.', .GROUP = ',', .LISTSP = ','};

// The command subsystem's blocks; SSINIT gives them their start values.
CmnSym CMNSYM = {};
CmaSym CMASYM = [] {
  CmaSym block{};
  blank(block.TEXT);
  blank(block.TAG);
  return block;
}();
CmaSys CMASYS = [] {
  CmaSys block{};
  blank(block.LINE);
  blank(block.CMDWRD);
  blank(block.CMDSPR);
  blank(block.CMDNAM);
  block.DECCHR[0] = '.';
  return block;
}();
CmnSta CMNSTA = {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
CmnStk CMNSTK = {};
CmnInc CMNINC = [] {
  CmnInc block{};
  block.DEPTH = 1;
  return block;
}();
CmaInc CMAINC = {};
CmnCtb CMNCTB = {};
CmnBox CMNBOX = {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
CmnNpi CMNNPI = {.CPI = 10.0, .LPI = 6.0};
CmnMac CMNMAC = {};
CmnMcd CMNMCD = {};
CmnMcs CMNMCS = {};
CmnMcr CMNMCR = {};
CmaMcr CMAMCR = {};
CmaMcs CMAMCS = {};
CmnMsy CMNMSY = {};
McSymb MCSYMB = {};

// The dictionary's blocks; DIINIT gives CMNDIC its start values.
CmnIcb CMNICB = {};
CmnDic CMNDIC = {};
CmaDic CMADIC = {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
CmnPde CMNPDE = {};
CmaFil CMAFIL = [] {
  CmaFil block;
  std::fill(std::begin(block.DATE), std::end(block.DATE), ' ');
  std::fill(std::begin(block.TIME), std::end(block.TIME), ' ');
  std::fill(std::begin(block.LABEL), std::end(block.LABEL), ' ');
  std::fill(std::begin(block.FHNAME), std::end(block.FHNAME), ' ');
  return block;
}();
CmnFil CMNFIL = {};
// The reader's assumptions for a file without a machine record: the
// engine's own system-missing, largest and lowest values.
CmnOfl CMNOFL = {.SYSMIS = -DBL_MAX, .HIGHST = DBL_MAX, .LOWEST = std::nextafter(-DBL_MAX, 0.0), .SPARE = 0, .SWAPPD = {}};
CmnMtx CMNMTX = {};
CmnMti CMNMTI = {};

// The time-series blocks; TGINIT gives them their values.
CmnTim CMNTIM = {};
CmxTim CMXTIM = {};
CmaTim CMATIM = {};
CmnTgt CMNTGT = {};
CmaTgt CMATGT = {};
CmnDtv CMNDTV = {};
CmaDtv CMADTV = {};
CmnPci CMNPCI = {};
CmnMdf CMNMDF = {};
CmnTgo CMNTGO = {};
CmnPrc CMNPRC = {};
CmnTap CMNTAP = {};

// The executor's state; OBPINI and the executor give it its values.
CmnOlc CMNOLC = {};
CmaOlc CMAOLC = {};
CmnXsv CMNXSV = {};
CmnMfl CMNMFL = {};
CmnMfb CMNMFB = {};
CmnSph CMNSPH = [] {
  CmnSph block;
  for (char& c : block.LINE) c = ' ';
  return block;
}();

// The transformation compiler's blocks, in the state a reset leaves: every
// section empty with label counter 1, section 2 current.
CmnObv CMNOBV = [] {
  CmnObv block{};
  for (std::int32_t& label : block.LABCNT) label = 1;
  block.SEED = 2000000;
  return block;
}();
CmnTpm CMNTPM = [] {
  CmnTpm block{};
  block.CURSEC = 2;
  block.INPSTA = 1;
  return block;
}();
CmaTpm CMATPM = {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
// The system variables: name, cell in area 3, and format (type, width,
// decimals; type 1 is A). $DATE's nine characters take cells 7 and 8.
struct SystemVariable {
  const char* name;
  std::int32_t cell, type, width, decimals;
};
constexpr SystemVariable kSystemVariableTable[kSystemVariables] = {
    {"$CASENUM", 1, 5, 8, 0}, {"$DATE", 7, 1, 9, 0},   {"$JDATE", 5, 5, 6, 0}, {"$LENGTH", 3, 5, 3, 0},
    {"$SYSMIS", 2, 5, 8, 2},  {"$TIME", 6, 5, 20, 0}, {"$WIDTH", 4, 5, 3, 0},
};
CmnTlc CMNTLC = [] {
  CmnTlc block{};
  for (int k = 0; k < kSystemVariables; ++k) {
    block.SYSCEL[k] = kSystemVariableTable[k].cell;
    block.SYSFMT[k][0] = kSystemVariableTable[k].type;
    block.SYSFMT[k][1] = kSystemVariableTable[k].width;
    block.SYSFMT[k][2] = kSystemVariableTable[k].decimals;
  }
  return block;
}();
CmaTlc CMATLC = [] {
  CmaTlc block{};
  for (int k = 0; k < kSystemVariables; ++k) set_text(block.SYSNAM[k], kSystemVariableTable[k].name);
  return block;
}();

CmnMdl CMNMDL = {};

CmnDlk CMNDLK = {};

// The chart settings; XYINIT gives them their start values.
CmnHir CMNHIR = {};
CmaHir CMAHIR = {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
CmnXy CMNXY = {};

// The keyed cell tables' counters and key buffer; TMOPEN clears the counters.
CmnTmo CMNTMO = {};
CmnTmk CMNTMK = {};

CmnSys* _CMNSYS = &CMNSYS;
CmnGlb* _CMNGLB = &CMNGLB;

}  // extern "C"

// Every writable block, those of constant_blocks.cc included. A block added
// to the library is added here, or a second session in one process starts
// with what the first left in it.
#define ZEVO_WRITABLE_BLOCKS(X) \
    X(CMNDAT) X(CMADAT) X(CMNDTM) X(CMADTM) X(CMNSYS) X(CMNGLB) X(CMNINS) X(CMAINS) X(CMAGLB) \
    X(CMAMCH) X(CMNMCH) X(CMNHLP) X(CMNERR) X(CMNGOB) X(CMNSPL) X(CMAGRF) X(CMNGRF) X(CMNSQC) \
    X(CMASQC) X(CMNPRL) X(CMNIO) X(CMNLOC) X(CMNSYM) X(CMASYM) X(CMASYS) X(CMNSTA) X(CMNSTK) \
    X(CMNINC) X(CMAINC) X(CMNCTB) X(CMNBOX) X(CMNNPI) X(CMNMAC) X(CMNMCD) X(CMNMCS) X(CMNMCR) \
    X(CMAMCR) X(CMAMCS) X(CMNMSY) X(MCSYMB) X(CMNICB) X(CMNDIC) X(CMADIC) X(CMNPDE) X(CMAFIL) X(CMNFIL) X(CMNOFL) \
    X(CMNMTX) X(CMNMTI) X(CMNTIM) X(CMXTIM) X(CMATIM) X(CMNTGT) X(CMATGT) X(CMNDTV) X(CMADTV) \
    X(CMNPCI) X(CMNMDF) X(CMNTGO) X(CMNPRC) X(CMNTAP) X(CMNOLC) X(CMAOLC) X(CMNXSV) X(CMNMFL) X(CMNMFB) \
    X(CMNSPH) X(CMNOBV) X(CMNTPM) X(CMATPM) X(CMNTLC) X(CMATLC) X(CMNMDL) X(CMNDLK) X(CMNHIR) \
    X(CMAHIR) X(CMNXY) \
    X(CMNTMO) X(CMNTMK)

namespace zevo::blocks {
namespace {

struct LoadImages {
#define ZEVO_BLOCK_IMAGE(name) decltype(::name) name;
  ZEVO_WRITABLE_BLOCKS(ZEVO_BLOCK_IMAGE)
#undef ZEVO_BLOCK_IMAGE
};

const LoadImages& load_images() {
  static const std::unique_ptr<const LoadImages> images = [] {
    auto taken = std::make_unique<LoadImages>();
#define ZEVO_TAKE_IMAGE(name) taken->name = ::name;
    ZEVO_WRITABLE_BLOCKS(ZEVO_TAKE_IMAGE)
#undef ZEVO_TAKE_IMAGE
    return std::unique_ptr<const LoadImages>(std::move(taken));
  }();
  return *images;
}

// Taken while the library is loaded: the blocks above are initialised in
// the order of their definitions, before this, and those of
// constant_blocks.cc are constant-initialised, before any of them.
[[maybe_unused]] const LoadImages& kLoadImages = load_images();

}  // namespace

void restore_load_images() {
  const LoadImages& images = load_images();
#define ZEVO_RESTORE_IMAGE(name) ::name = images.name;
  ZEVO_WRITABLE_BLOCKS(ZEVO_RESTORE_IMAGE)
#undef ZEVO_RESTORE_IMAGE
}

}  // namespace zevo::blocks
