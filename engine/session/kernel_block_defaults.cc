// Start values of CMNSYS, CMNGLB and the small kernel blocks.
#include "engine/session/kernel_block_defaults.h"

#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/message_payloads.h"
#include "zevo/frontend_link.h"

namespace zevo::session {

using kernel::machine_values;
using kernel::send_message;

using blocks::blank;
using blocks::set_text;

namespace {

// Three fields are held aside because the memset wipes the whole block, and they go back before
// anything else is set. A field not named below therefore starts at zero.
void start_cmnsys() {
  blocks::Logical attach = CMNSYS.ATTACH;
  std::int32_t caller = CMNSYS.CALLER;
  std::int32_t engine = CMNSYS.ENGVER;
  std::memset(&CMNSYS, 0, sizeof CMNSYS);
  CMNSYS.ATTACH = attach;
  CMNSYS.CALLER = caller;
  CMNSYS.ENGVER = engine;

  // Handles before the fixed logical files are defined.
  CMNSYS.INUNIT = 5;
  CMNSYS.INHDL = 3;
  CMNSYS.OUTHDL = 2;
  CMNSYS.ERRUNT = 9;
  CMNSYS.LSTUNT = 10;
  CMNSYS.PSEHDL = 17;
  CMNSYS.ERRLIM = 40;
  CMNSYS.WRNLIM = 80;
  CMNSYS.INSTD = 40;
  CMNSYS.DEFFMT[0] = 5;  // F8.2
  CMNSYS.DEFFMT[1] = 8;
  CMNSYS.DEFFMT[2] = 2;
  CMNSYS.PSTATE = 1;
  CMNSYS.INSTA = 3072;
  CMNSYS.INSTB = 2;
  CMNSYS.NCASES = -1;
  CMNSYS.DICRST.set(true);
  // All units get -1 first, then the copy overwrites only the first four, giving -3, -4, -3, -3,
  // -1 and so on. Swapping the two steps would lose the four.
  for (std::int32_t& unit : CMNSYS.OUTUNT) unit = -1;
  const std::int32_t first_units[4] = {-3, -4, -3, -3};
  std::memcpy(CMNSYS.OUTUNT, first_units, sizeof first_units);
}

void start_cmnglb() {
  double sysmis = CMNGLB.SYSMIS;
  float sysms4 = CMNGLB.SYSMS4;
  std::memset(&CMNGLB, 0, sizeof CMNGLB);
  CMNGLB.SYSMIS = sysmis;
  CMNGLB.SYSMS4 = sysms4;
  // The copy must follow the restore of SYSMIS; taken right after the memset it would be zero.
  CMNGLB.SYSCPY = CMNGLB.SYSMIS;
  CMNGLB.NCASLM = -1;
  CMNGLB.PAGLEN = 54;
  CMNGLB.PAGWID = 80;
  CMNGLB.INSTW1 = 42;
  CMNGLB.INSTW2 = 42;
  CMNGLB.LOWCAS.set(true);
  CMNGLB.HEADNG = 1;
}

}  // namespace

void set_kernel_block_start_values() {
  start_cmnsys();
  start_cmnglb();

  CMNINS = {};
  blank(CMAINS.TEXT1);
  blank(CMAINS.TEXT2);
  blank(CMAINS.TEXT3);
  blank(CMAINS.TEXT4);

  // The date comes from the job clock when it starts; until then it is blank.
  blank(CMAGLB.DATE);
  blank(CMAGLB.TIME);
  set_text(CMAGLB.TITLE, "ZEVO for MS WINDOWS Release 6.0");
  blank(CMAGLB.SUBTTL);
  blank(CMAFIL.LABEL);

  // As unsigned bytes, all 0x00 sorts below and all 0xFF above other text of the same length.
  std::memset(CMAMCH.LOTEXT, 0x00, sizeof CMAMCH.LOTEXT);
  std::memset(CMAMCH.HITEXT, 0xFF, sizeof CMAMCH.HITEXT);
  blank(CMNMCH.BLANK8);

  CMNHLP = {};
  // Set field by field, not with = {}, because the block also holds the record length that has to
  // survive a session start.
  CMNERR.NGROUP = -1;
  CMNERR.INDEX = 0;
  CMNERR.HANDLE = 0;
  CMNGOB.HELD = 0;

  blank(CMAGRF.TEXT1);
  blank(CMAGRF.TEXT2);
  blank(CMAGRF.TEXT3);
  blank(CMAGRF.TEXT4);
  blank(CMAGRF.TEXT5);
  blank(CMAGRF.TEXT6);
  CMNGRF.WORD1 = -1;
  CMNGRF.FLAG1.set(false);

  blank(CMNPRL.LINE1);
  blank(CMNPRL.LINE2);
  blank(CMNPRL.LINE3);
}

// The argument order is the payload order: three doubles at offsets 0, 8 and 16.
void IPCMCH(double system_missing, double largest, double lowest) {
  send_message(IPCT_MACHINE, machine_values(system_missing, largest, lowest));
}

}  // namespace zevo::session
