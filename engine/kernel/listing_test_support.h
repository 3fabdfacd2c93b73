// Test support for the listing display and the output lines: the fixed
// logical files defined as start-up defines them ("iolp", and "stdout" and
// "stderr" as plain text files so that every record, carriage character
// first, is one line of the file), the output units of a batch session and
// a fresh page, with the blocks restored afterwards.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_layer_test_support.h"

namespace zevo::testing {

class ListingTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    saved_sys_ = CMNSYS;
    saved_glb_ = CMNGLB;
    saved_aglb_ = CMAGLB;
    describe("", 0, 0, 0, 1);
    CMNGLB.LSTHDL = define("iolp");
    CMNSYS.ERRUNT = open_file("stderr", path("errors.txt"), 1, 2);
    CMNSYS.LSTUNT = open_file("stdout", path("listing.txt"), 1, 2);
    const std::int32_t units[9] = {-3, -4, -3, -3, -1, -1, -1, -1, -1};
    std::copy(units, units + 9, CMNSYS.OUTUNT);
    CMNSYS.INTRPT.set(false);
    CMNSYS.ATTACH.set(false);
    CMNGLB.PAGLEN = 54;
    CMNGLB.PAGWID = 80;
    CMNGLB.HEADNG = 1;
    CMNGLB.LOWCAS.set(true);
    CMNGLB.PAGNUM = 1;
    fresh_page(54);
    blocks::set_text(CMAGLB.TITLE, "Title");
    blocks::blank(CMAGLB.SUBTTL);
  }
  void TearDown() override {
    CMNSYS = saved_sys_;
    CMNGLB = saved_glb_;
    CMAGLB = saved_aglb_;
    FileLayerTest::TearDown();
  }

  // LEFT lines left on the page (fresh when it equals the page length).
  static void fresh_page(std::int32_t left) {
    CMNSYS.LINLFT = left;
    CMNGLB.LINREM = left;
  }

  // The records written so far to the listing (or error) file.
  std::vector<std::string> records(bool errors = false) {
    std::int32_t handle = errors ? CMNSYS.ERRUNT : CMNSYS.LSTUNT;
    FCFLSH(&handle);
    std::istringstream in(contents(path(errors ? "errors.txt" : "listing.txt")));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::size_t mark() { return records().size(); }
  std::vector<std::string> records_since(std::size_t from) {
    auto all = records();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }

 private:
  blocks::CmnSys saved_sys_{};
  blocks::CmnGlb saved_glb_{};
  blocks::CmaGlb saved_aglb_{};
};

}  // namespace zevo::testing
