// The variable-set store through the exported interface: merging a system
// file's sets into the store, the names a clash makes, the copy into a
// system file, and what a new active file does to the store.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "engine/files/write_pieces_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/system_files.h"
#include "zevo/transform.h"

namespace zevo::testing {
namespace {

class VariableSets : public FileLayerTest {
 protected:
  // Runs BODY inside a session with the store at STORE holding TEXT
  // (no file when TEXT is null).
  void with_store(const char* text, const std::function<void()>& body) {
    store = path("sets.txt");
    if (text != nullptr) write_contents(store, text);
    inside_session(fe, [&] {
      std::int32_t len = static_cast<std::int32_t>(store.size());
      ASSERT_EQ(VSSOPN(&len, store.c_str()), 0);
      body();
      VSSFRE();
    });
  }
  // Loads TEXT as the sets of a system file (VSSLLS on a file holding it).
  std::int32_t load_from_sysfile(const std::string& text, std::int32_t length = -1) {
    const std::string file = path("sets.bin");
    write_contents(file, text);
    std::int32_t handle = open_file("SETS", file, 2, 1);
    std::int32_t len = length < 0 ? static_cast<std::int32_t>(text.size()) : length;
    const std::int32_t rc = VSSLLS(&handle, &len);
    FICLOS(&handle);
    FUNDEF(&handle);
    return rc;
  }
  std::size_t varsets_sent() const { return fe.of_type(IPCT_VARSETS).size(); }

  frontend::ScriptedFrontEnd fe;
  std::string store;
};

// The system file's sets are loaded first, the store's second: the store's
// set of a name the file uses with another list gets a number.
TEST_F(VariableSets, MergesTheFileSetsIntoTheStore) {
  struct Case {
    const char* what;
    const char* sysfile;
    const char* store;
    const char* merged;
  };
  const Case cases[] = {
      {"another list under the same name", "TESTS=X Y\n", "TESTS=X Z\n", "TESTS=X Y\nTESTS1=X Z\n"},
      {"the same set twice", "TESTS=X Y\n", "TESTS=X Y\n", "TESTS=X Y\n"},
      {"TESTS1 taken too", "TESTS=A\nTESTS1=B\n", "TESTS=C\n", "TESTS=A\nTESTS1=B\nTESTS2=C\n"},
      {"a clashing name of 12 characters keeps 11", "ABCDEFGHIJKL=A\n", "ABCDEFGHIJKL=B\n",
       "ABCDEFGHIJK1=B\nABCDEFGHIJKL=A\n"},
      {"byte order, a prefix first", "b=1\nB=2\n", "BB=3\nB=2\n", "B=2\nBB=3\nb=1\n"},
      {"a name over 12 characters is cut", "ABCDEFGHIJKLMN=A\n", "", "ABCDEFGHIJKL=A\n"},
      {"the last line without a line feed; a line without =", "P=1\nnoequals\nQ=2", "", "P=1\nQ=2\n"},
  };
  for (const Case& c : cases) {
    with_store(c.store, [&] {
      const std::size_t before = varsets_sent();
      VSSNEW();
      EXPECT_EQ(load_from_sysfile(c.sysfile), 0) << c.what;
      EXPECT_EQ(VSSLLF(), 0) << c.what;
      EXPECT_EQ(VSSPUT(), 0) << c.what;
      EXPECT_EQ(contents(store), c.merged) << c.what;
      EXPECT_EQ(varsets_sent(), before + 1) << c.what;
    });
  }
}

TEST_F(VariableSets, AHundredAndFirstSetKeepsThemAll) {
  std::string text, expected;
  for (int i = 100; i <= 300; ++i) text += "S" + std::to_string(i) + "=X\n";
  with_store("", [&] {
    VSSNEW();
    ASSERT_EQ(load_from_sysfile(text), 0);
    ASSERT_EQ(VSSLLF(), 0);
    EXPECT_EQ(VSSPUT(), 0);
    EXPECT_EQ(contents(store), text);
  });
}

TEST_F(VariableSets, WhatIsLoadedDecidesWhatIsWritten) {
  with_store("A=1\n", [&] {
    // The store alone: nothing to merge, nothing written or sent.
    const std::size_t before = varsets_sent();
    ASSERT_EQ(VSSLLF(), 0);
    EXPECT_EQ(VSSPUT(), 0);
    EXPECT_EQ(contents(store), "A=1\n");
    EXPECT_EQ(varsets_sent(), before);
    VSSFRE();
    // A system file read without VSSNEW leaves no sets behind.
    EXPECT_EQ(load_from_sysfile("B=2\n"), 0);
    EXPECT_EQ(VSSPUT(), 0);
    EXPECT_EQ(contents(store), "");
    EXPECT_EQ(varsets_sent(), before + 1);
    // A file that ends inside the set text: 5460, and only the store's sets.
    write_contents(store, "A=1\n");
    VSSNEW();
    EXPECT_EQ(load_from_sysfile("B=2\n", 40), 5460);
    ASSERT_EQ(VSSLLF(), 0);
    EXPECT_EQ(VSSPUT(), 0);
    EXPECT_EQ(contents(store), "A=1\n");
  });
}

TEST_F(VariableSets, ASetTooLongIsLeftOutAlone) {
  const std::string list(32765, 'V');
  with_store("", [&] {
    VSSNEW();
    ASSERT_EQ(load_from_sysfile("A=1\nLONG=" + list + "\nZ=2\n"), 0);
    ASSERT_EQ(VSSLLF(), 0);
    EXPECT_EQ(VSSPUT(), 5461);
    EXPECT_EQ(contents(store), "A=1\nZ=2\n");
  });
}

// A store whose new text cannot be written whole stays as it was, with
// nothing left beside it. The write is made to fail by a file-size limit,
// which holds for the superuser too: at the first byte, or halfway.
TEST_F(VariableSets, AStoreThatCannotBeWrittenStaysAsItWas) {
  for (const rlim_t limit : {rlim_t{0}, rlim_t{4}}) {
    with_store("A=1\n", [&] {
      VSSNEW();
      ASSERT_EQ(load_from_sysfile("B=2\n"), 0);
      ASSERT_EQ(VSSLLF(), 0);
      struct rlimit before;
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
      struct rlimit small = before;
      small.rlim_cur = limit;
      void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
      const std::int32_t rc = VSSPUT();
      setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, handler);
      EXPECT_EQ(rc, 5453) << limit;
      EXPECT_EQ(contents(store), "A=1\n") << limit;
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3) << "scratch, store, sets.bin";
    });
  }
}

// The store goes into a system file as one record (7, 5, 1, L) and its text.
TEST_F(VariableSets, SavesTheStoreAsOneRecord) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{512}, std::size_t{1000}}) {
    std::string text;
    while (text.size() < length) text += "S" + std::to_string(text.size()) + "=X Y\n";
    text.resize(length);
    with_store(text.c_str(), [&] {
      const std::string file = path("out.sav");
      std::int32_t handle = open_file("OUT", file, 2, 2);
      std::vector<std::int64_t> pieces;
      {
        files::testing::WritePieces writes;
        EXPECT_EQ(VSSAVE(&handle), 0) << length;
        pieces = writes.from(0, static_cast<std::int64_t>(16 + length));
      }
      FICLOS(&handle);
      FUNDEF(&handle);
      const std::string bytes = contents(file);
      // The head as one write, then the text in pieces of at most 512 bytes.
      std::vector<std::int64_t> expected;
      if (length > 0) expected.push_back(16);
      for (std::size_t done = 0; done < length; done += 512) expected.push_back(static_cast<std::int64_t>(std::min<std::size_t>(512, length - done)));
      EXPECT_EQ(pieces, expected) << length;
      if (length == 0) {
        EXPECT_EQ(bytes.size(), 0u) << "an empty store writes no record";
        return;
      }
      ASSERT_EQ(bytes.size(), 16 + length);
      std::int32_t head[4];
      std::memcpy(head, bytes.data(), 16);
      EXPECT_EQ(head[0], 7);
      EXPECT_EQ(head[1], 5);
      EXPECT_EQ(head[2], 1);
      EXPECT_EQ(head[3], static_cast<std::int32_t>(length));
      EXPECT_EQ(bytes.substr(16), text);
    });
  }
}

TEST_F(VariableSets, RemovesOnlyAStoreItMade) {
  inside_session(fe, [&] {
    const std::string made = path("made.txt"), found = path("found.txt");
    write_contents(found, "A=1\n");
    std::int32_t len = static_cast<std::int32_t>(found.size());
    ASSERT_EQ(VSSOPN(&len, found.c_str()), 0);
    EXPECT_EQ(VSSDEL(), 0);
    EXPECT_TRUE(std::filesystem::exists(found));
    len = static_cast<std::int32_t>(made.size());
    ASSERT_EQ(VSSOPN(&len, made.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_EQ(contents(made), "");
    EXPECT_EQ(VSSDEL(), 0);
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_EQ(VSSDEL(), 0) << "a second time removes nothing";
    const std::string nowhere = path("no/such/dir/sets.txt");
    len = static_cast<std::int32_t>(nowhere.size());
    EXPECT_EQ(VSSOPN(&len, nowhere.c_str()), 5450);
  });
}

// NEW FILE (TRNEWF) rewrites the store empty and tells the front end; a file
// a procedure makes the working file (OBNEWF) stores the sets loaded for it.
TEST_F(VariableSets, ANewActiveFileRewritesTheStore) {
  with_store("A=1\n", [&] {
    std::size_t before = varsets_sent();
    TRNEWF(nullptr);
    EXPECT_EQ(contents(store), "");
    EXPECT_EQ(varsets_sent(), before + 1);
  });
}

}  // namespace
}  // namespace zevo::testing
