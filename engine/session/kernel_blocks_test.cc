// The kernel blocks as a session leaves them after start-up, and what the
// block library supplies before any session runs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/blocks/block_library.h"
#include "engine/blocks/kernel_blocks.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/files.h"
#include "zevo/session.h"

namespace zevo::blocks {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(BlockLibrary, SuppliesVersionAndConstants) {
  EXPECT_EQ(COM_VERSION.current, 60002);
  EXPECT_EQ(COM_VERSION.oldest, 60002);
  EXPECT_EQ(CMNGLB.SYSMIS, -DBL_MAX);
  EXPECT_EQ(CMNGLB.SYSMS4, -FLT_MAX);
  EXPECT_EQ(CMNMCH.LOWEST, std::nextafter(-DBL_MAX, 0.0));
  EXPECT_GT(CMNMCH.LOWEST, CMNGLB.SYSMIS);
  EXPECT_EQ(CMNMCH.HIGHST, DBL_MAX);
  EXPECT_EQ(CMNMCH.EPS, DBL_EPSILON);
  EXPECT_GT(CMNERR.RECLEN, 0);
  EXPECT_EQ(_CMNSYS, &CMNSYS);
  EXPECT_EQ(_CMNGLB, &CMNGLB);
}

TEST(BlockLibrary, BlankWordIsBytes65To72OfTheMachineConstants) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&CMNMCH);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 64), 8), blanks(8));
}

class StartValues : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dirty the blocks as an earlier session would have left them.
    CMNSYS.PSTATE = 4;
    CMNSYS.ERRLIM = 3;
    CMNGLB.NSPLIT = 5;
    CMNGLB.WGTVAR = 12;
    std::memset(CMAGLB.SUBTTL, 'x', sizeof CMAGLB.SUBTTL);
    CMNERR.NGROUP = 7;
    // Read the blocks from inside the job loop, after start-up.
    fe.on_get = [this](std::int32_t) {
      if (read_) return;
      read_ = true;
      FINFO(&inline_handle, "inline  ");
      sys = CMNSYS;
      glb = CMNGLB;
      aglb = CMAGLB;
      mch = CMAMCH;
      err = CMNERR;
      grf = CMNGRF;
    };
    fe.run();
  }
  frontend::ScriptedFrontEnd fe;
  CmnSys sys{};
  CmnGlb glb{};
  CmaGlb aglb{};
  CmaMch mch{};
  CmnErr err{};
  CmnGrf grf{};
  std::int32_t inline_handle = 0;

 private:
  bool read_ = false;
};

TEST_F(StartValues, SystemBlock) {
  EXPECT_EQ(sys.ATTACH.word(), 1) << "WINBASEM stores the whole int32";
  EXPECT_EQ(sys.PSTATE, 1);
  EXPECT_EQ(sys.ERRLIM, 40);
  EXPECT_EQ(sys.WRNLIM, 80);
  EXPECT_EQ(sys.DEFFMT[0], 5);
  EXPECT_EQ(sys.DEFFMT[1], 8);
  EXPECT_EQ(sys.DEFFMT[2], 2);
  EXPECT_EQ(sys.NCASES, -1);
  // The handles of the fixed files in the order start-up defines them:
  // "iolp" 1, "inline" 2, "stdout" 3, "msgtxt" 4, "labels" 5, "data 1" 6,
  // "data 2" 7, "da wrk1" 8, "procwrk" 9; no "stderr" when attached.
  EXPECT_EQ(sys.INUNIT, 2);
  EXPECT_EQ(sys.INHDL, 7);
  EXPECT_EQ(sys.SPRHDL, 7);
  EXPECT_EQ(sys.OUTHDL, 6);
  EXPECT_EQ(sys.ERRUNT, -1);
  EXPECT_EQ(sys.LSTUNT, 3);
  EXPECT_EQ(sys.PSEHDL, 9);
  EXPECT_EQ(sys.INSTA, 3072);
  EXPECT_EQ(sys.INSTB, 2);
  EXPECT_EQ(sys.INSTD, 40);
  EXPECT_EQ(sys.ENGVER, 60002);
  EXPECT_EQ(sys.CALLER, 60002);
  // An attached session: procedure and error output on the listing, the
  // timing lines and the command echo nowhere.
  const std::int32_t units[9] = {-3, -3, -1, -1, -1, -1, -1, -1, -1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(sys.OUTUNT[i], units[i]) << "unit " << i + 1;
  EXPECT_TRUE(static_cast<bool>(sys.DICRST));
  EXPECT_FALSE(static_cast<bool>(sys.INTRPT));
  EXPECT_EQ(sys.ERRCNT, 0);
  EXPECT_EQ(sys.WRNCNT, 0);
}

TEST_F(StartValues, GlobalBlock) {
  EXPECT_EQ(glb.PAGLEN, 54);
  EXPECT_EQ(glb.PAGWID, 80);
  EXPECT_EQ(glb.NSPLIT, 0);
  EXPECT_EQ(glb.WGTVAR, 0);
  EXPECT_EQ(glb.NCASLM, -1);
  EXPECT_EQ(glb.INSTW1, 42);
  EXPECT_EQ(glb.INSTW2, 42);
  EXPECT_EQ(glb.HEADNG, 1);
  EXPECT_TRUE(static_cast<bool>(glb.LOWCAS));
  EXPECT_FALSE(static_cast<bool>(glb.NOPASS));
  EXPECT_EQ(std::memcmp(&glb.SYSCPY, &glb.SYSMIS, 8), 0) << "the copy is bit for bit";
  EXPECT_EQ(glb.SYSMIS, -DBL_MAX) << "the supplied value survives the start values";
}

TEST_F(StartValues, TextsAndSmallBlocks) {
  EXPECT_EQ(text_of(aglb.TITLE), "ZEVO for MS WINDOWS Release 6.0" + blanks(29));
  EXPECT_EQ(text_of(aglb.SUBTTL), blanks(60));
  EXPECT_EQ(text_of(mch.LOTEXT), std::string(8, '\0'));
  EXPECT_EQ(text_of(mch.HITEXT), std::string(8, '\xFF'));
  // The message-text file is open: its group count and index from the header.
  EXPECT_GT(err.NGROUP, 0);
  EXPECT_EQ(err.INDEX, 112);
  EXPECT_EQ(grf.WORD1, -1);
  EXPECT_FALSE(static_cast<bool>(grf.FLAG1));
}

// The start values alone, before the fixed files replace the handles and
// the output units and the message-text file fills its state.
TEST(StartValuesBeforeTheFiles, HandlesUnitsAndMessageFileState) {
  CMNSYS.INUNIT = 77;
  CMNERR.NGROUP = 7;
  CMNERR.INDEX = 7;
  MSDFLT();
  EXPECT_EQ(CMNSYS.INUNIT, 5);
  EXPECT_EQ(CMNSYS.INHDL, 3);
  EXPECT_EQ(CMNSYS.OUTHDL, 2);
  EXPECT_EQ(CMNSYS.ERRUNT, 9);
  EXPECT_EQ(CMNSYS.LSTUNT, 10);
  EXPECT_EQ(CMNSYS.PSEHDL, 17);
  const std::int32_t units[9] = {-3, -4, -3, -3, -1, -1, -1, -1, -1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(CMNSYS.OUTUNT[i], units[i]) << "unit " << i + 1;
  EXPECT_EQ(CMNERR.NGROUP, -1);
  EXPECT_EQ(CMNERR.INDEX, 0);
}

TEST(LogicalField, OnlyTheFirstByteCountsUnlessAWordIsStored) {
  Logical flag{};
  std::memset(&flag, 0x7E, sizeof flag);
  flag.set(true);
  EXPECT_EQ(flag.first, 1);
  EXPECT_EQ(flag.rest[0], 0x7E) << "set() touches the first byte only";
  flag.store_word(1);
  EXPECT_EQ(flag.word(), 1);
  flag.set(false);
  EXPECT_FALSE(static_cast<bool>(flag));
  Logical other{};
  other.first = 1;
  other.rest[2] = 9;
  EXPECT_TRUE(static_cast<bool>(other));
}

}  // namespace
}  // namespace zevo::blocks
