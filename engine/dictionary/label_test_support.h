// Test support for the label tests: a workspace with a dictionary and an
// open label file, and helpers that store and read back value-label sets
// through the exported interface.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/workspace.h"

namespace zevo::dict::testing {

// One value label: the 8 value bytes (a double's, or a string's first 8
// characters) and the label.
struct Label {
  std::string value;
  std::string text;
  bool operator==(const Label&) const = default;
};

inline std::string num(double d) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &d, 8);
  return s;
}
inline std::string str(const std::string& s) { return (s + std::string(8, ' ')).substr(0, 8); }

// LABELS as pairs UNITS units apart, padding blank.
inline std::vector<unsigned char> pairs(const std::vector<Label>& labels, std::int32_t units = 9) {
  const std::size_t stride = static_cast<std::size_t>(units) * 8;
  std::vector<unsigned char> b(labels.size() * stride, ' ');
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::memcpy(&b[i * stride], labels[i].value.data(), 8);
    b[i * stride + 8] = static_cast<unsigned char>(labels[i].text.size());
    std::memcpy(&b[i * stride + 9], labels[i].text.data(), labels[i].text.size());
  }
  return b;
}

// Gives variable VARIABLE of the active dictionary the value labels LABELS,
// stored as a procedure stores them (VLBPTL, VLBPDE, DICPUT); the position
// of the set in the label file.
inline std::int32_t give_value_labels(std::int32_t* w, std::int32_t variable, const std::vector<Label>& labels) {
  std::vector<unsigned char> b = pairs(labels);
  std::int32_t count = static_cast<std::int32_t>(labels.size()), units = 9, e = 0;
  std::uint8_t fresh = 0;
  DICGET(&variable, w);
  CMNDIC.VLSCNT = 0;
  VLBPTL(w, &count, &count, &units, b.data(), &fresh);
  VLBPDE(w);
  const std::int32_t position = CMNDIC.VLSPOS;
  DICPUT(&variable, &e, w);
  return position;
}

// Appends a variable of WIDTH (0 numeric, F8.2; else a string of up to 8)
// with no labels and MISSING (at most three) as the missing values of CODE.
inline void put_variable(std::int32_t* w, const std::string& name, std::int32_t width, std::int32_t code,
                         const std::vector<double>& missing) {
  blocks::set_text(CMADIC.NAME, name);
  CMNDIC.WIDTH = width;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = width == 0 ? 5 * 65536 + 8 * 256 + 2 : 65536 + width * 256;
  CMNDIC.MISCOD = code;
  std::copy(missing.begin(), missing.end(), CMNDIC.MISVAL);
  CMNDIC.VLSNUM = 0;
  CMNDIC.VRLPOS = 0;
  std::int32_t n = 0, e = 0;
  DICPUT(&n, &e, w);
}

// The file layer with the label file defined and open for writing.
class LabelFileTest : public zevo::testing::FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(open_virtual_file("LABELS", CMNGLB.LABFIL));
  }
};

class LabelTest : public LabelFileTest {
 protected:
  void SetUp() override {
    LabelFileTest::SetUp();
    cells.assign(20000, 0);
    std::int32_t n = 20000;
    INMEM(&n, cells.data());
    DIINIT();
    CMNGLB.LOWCAS.set(true);
  }
  std::int32_t* w() { return cells.data(); }

  // Appends a variable of WIDTH (0 numeric) with no labels; a string's
  // continuation entries follow it.
  void put(const std::string& name, std::int32_t width = 0) {
    for (std::int32_t k = 0; k < (width > 8 ? (width + 7) / 8 : 1); ++k) {
      blocks::set_text(CMADIC.NAME, k == 0 ? name : "");
      CMNDIC.WIDTH = k == 0 ? width : -1;
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = width == 0 ? 5 * 65536 + 8 * 256 : 65536 + width * 256;
      CMNDIC.MISCOD = 0;
      CMNDIC.VLSNUM = 0;
      CMNDIC.VRLPOS = 0;
      std::int32_t n = 0, e = 0;
      DICPUT(&n, &e, w());
    }
  }

  // Stores LABELS as one set and enters it; the set's number.
  std::int32_t store_set(const std::vector<Label>& labels, bool new_set = false) {
    std::vector<unsigned char> b = pairs(labels);
    CMNDIC.VLSCNT = 0;
    std::int32_t n = static_cast<std::int32_t>(labels.size()), units = 9;
    std::uint8_t fresh = new_set ? 1 : 0;
    VLBPTL(w(), &n, &n, &units, b.data(), &fresh);
    VLBPDE(w());
    return CMNDIC.VLSNUM;
  }

  // Gives entry N the set SET.
  void give(std::int32_t n, std::int32_t set) {
    CMNDIC.VLSNUM = set;
    std::int32_t one = 1;
    VLBPVL(&n, &one, w());
  }

  // The value labels of entry N, read as a procedure reads them.
  std::vector<Label> labels_of(std::int32_t n) {
    DICGET(&n, w());
    VLBGDE(w());
    std::vector<Label> out;
    if (CMNDIC.VLSCNT == 0) return out;
    std::int32_t handle = CMNGLB.LABFIL, pos = CMNDIC.VLSPOS;
    FVPNT(&handle, &pos);
    for (std::int32_t i = 0; i < CMNDIC.VLSCNT; ++i) {
      double value = 0;
      char text[255];
      std::int32_t start = 1, room = 255, len = -1;
      VLBGNC(&value, text, 255, &start, &room, &len);
      out.push_back({num(value), std::string(text, static_cast<std::size_t>(len))});
    }
    return out;
  }

  // The number of sets in the active dictionary's directory.
  std::int32_t sets() const {
    const std::int32_t extension = cells[static_cast<std::size_t>(CMNDIC.HANDLE)];  // header cell 2
    return cells[static_cast<std::size_t>(extension - 1 + 5)];                   // extension cell 6
  }

  std::vector<std::int32_t> cells;
};

// A LabelTest that keeps the numbers of the errors reported after its
// set-up in ERRORS, for the readers and writers of whole files.
class LabelTestWithErrors : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    kernel::set_error_hook([this](std::int32_t number, std::int32_t, std::int32_t) { errors.push_back(number); });
  }
  void TearDown() override {
    kernel::set_error_hook({});
    LabelTest::TearDown();
  }

  std::vector<std::int32_t> errors;
};

}  // namespace zevo::dict::testing
