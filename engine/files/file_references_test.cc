// File references through the exported routines: FILREF on handle names and
// quoted file names, the close chain FCLCHN, and the auxiliary output file
// BCD2IN / BCD2X.
#include <unistd.h>

#include <optional>

#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/kernel/scanner_token.h"
#include "zevo/workspace.h"

namespace zevo::testing {
namespace {

// Runs the exported file reference routines against real files in the test directory and checks
// handles, result codes and the shared info record CMNIO. The fixture moves into that directory
// and resets the global blocks CMNSYS and CMNGLB, then puts everything back afterwards. References
// enter as the scanner's current token, the way a command would supply them. CMNIO describes only
// the handle last asked about, so the tests call FINFO2 for a handle before reading its fields.
// The close chain lives in small workspaces, which can be filled up to provoke a lack of room.
std::string field8(std::string_view name) {
  std::string out(name);
  out.resize(8, ' ');
  return out;
}

// A workspace of N cells.
struct TestWorkspace {
  // INMEM prepares the cells in place, so the vector must keep its size and storage from then on.
  explicit TestWorkspace(std::int32_t n) : cells(static_cast<std::size_t>(n), 0) {
    INMEM(&n, cells.data());
  }
  // Takes every free block.
  void fill() {
    std::int32_t unit = 4, count = -1, elsize = 4, got = 0, index = 0;
    do GETMEM(&index, &unit, &count, &elsize, &got, cells.data());
    while (index != 0);
  }
  // Cell indexes count from 1, as the node indexes in CLSCHN do: cell(1) is cells[0].
  std::int32_t cell(std::int32_t i) const { return cells[static_cast<std::size_t>(i - 1)]; }
  std::vector<std::int32_t> cells;
};

class FileReferenceTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    // Copied before anything is changed, so that TearDown can restore both blocks whole.
    saved_sys = CMNSYS;
    saved_glb = CMNGLB;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    cwd = here;
    // Relative names now resolve inside the test directory, which is why "Mixed.Dat" is wanted as
    // path("Mixed.Dat").
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // The common starting point: no default extensions, no active input, no auxiliary file and an
    // empty close chain.
    CMNSYS.DEFEXT.set(false);
    CMNSYS.EXTPOS = 0;
    CMNGLB.AUXHDL = 0;
    CMNGLB.CLSCHN = 0;
  }
  void TearDown() override {
    // The process leaves the test directory before the base fixture's TearDown runs.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    CMNSYS = saved_sys;
    CMNGLB = saved_glb;
    kernel::set_current_token(0, "");
    FileLayerTest::TearDown();
  }

  // FILREF on a token of TYPE and TEXT.
  std::pair<std::int32_t, std::int32_t> filref(std::int32_t type, std::string_view text,
                                               std::int32_t access, std::int32_t allow_open,
                                               std::int32_t ext) {
    kernel::set_current_token(type, text);
    // FILREF must overwrite both: no row wants -1, so an output left unwritten shows.
    std::int32_t handle = -1, rc = -1;
    FILREF(&handle, &access, &allow_open, &ext, &rc);
    return {handle, rc};
  }

  std::string logical_name(std::int32_t handle) {
    char name[8];
    FINFO2(&handle, name);
    // The name is 8 characters without a terminating zero, hence the explicit length.
    return std::string(name, 8);
  }
  std::string file_of(std::int32_t handle) {
    char name[8];
    FINFO2(&handle, name);
    // The call above refreshed CMNIO for this handle; FNAME is a fixed field, so its padding is
    // trimmed off.
    return std::string(files::trim_field(std::string_view(CMNIO.FNAME, sizeof CMNIO.FNAME)));
  }

  blocks::CmnSys saved_sys;
  blocks::CmnGlb saved_glb;
  std::string cwd;
};

constexpr std::int32_t kName = kernel::kTokenName;
constexpr std::int32_t kString = kernel::kTokenString;
// Must differ from both kName and kString, since it is used to reach result code 32.
constexpr std::int32_t kNumber = 3;

TEST_F(FileReferenceTest, ReferenceResultsTable) {
  write_contents(path("in.dat"), "x");
  write_contents(path("punch.dat"), "x");
  describe(path("in.dat"));
  const std::int32_t in = define("IN");
  describe(path("out.dat"));
  const std::int32_t out = define("OUT");
  const std::int32_t open = open_file("OPEN", path("open.txt"), 1, 2);
  describe(path("punch.dat"), 0, 3);
  const std::int32_t punch = define("PUNCH");
  describe(path("long.dat"));
  // Defined so that "LONGNAME9" would find it if names were cut to 8 characters; the wanted code
  // 30 shows they are not.
  define("LONGNAME");

  // A row with an empty handle leaves the number unchecked, because a new handle's number is not
  // known beforehand; such rows give the file instead. Rows that fail want handle 0.
  struct Case {
    const char* what;
    std::int32_t type;
    std::string text;
    std::int32_t access, allow_open, ext;
    bool defext = false;
    std::int32_t extpos = 0;
    std::int32_t rc = 0;
    std::optional<std::int32_t> handle = std::nullopt;  // the handle wanted, when known
    std::string file = "";                             // its file, when new
  } cases[] = {
      {"defined name, read, file exists", kName, "IN", 1, 0, 0, false, 0, 0, in},
      {"defined name, read, no file", kName, "OUT", 1, 0, 0, false, 0, 31, 0},
      {"defined name, write", kName, "OUT", 2, 0, 0, false, 0, 0, out},
      {"undefined name without extension index", kName, "NOPE", 1, 0, 0, false, 0, 30, 0},
      {"name of 9 characters counts as undefined", kName, "LONGNAME9", 2, 0, 0, false, 0, 30, 0},
      {"open file not allowed", kName, "OPEN", 2, 0, 0, false, 0, 33, 0},
      {"open file allowed", kName, "OPEN", 2, 1, 0, false, 0, 0, open},
      {"open file that is the active input", kName, "OPEN", 1, 0, 0, false, 1, 40, 0},
      {"multipunch file for output", kName, "PUNCH", 2, 0, 0, false, 0, 38, 0},
      {"multipunch file for input", kName, "PUNCH", 1, 0, 0, false, 0, 0, punch},
      {"a number token", kNumber, "12", 1, 0, 0, false, 0, 32, 0},
      {"quoted name of a defined path", kString, path("in.dat"), 1, 0, 0, false, 0, 0, in},
      {"quoted name through . and ..", kString, dir + "/./x/../in.dat", 1, 0, 0, false, 0, 0, in},
      {"quoted new file for output", kString, path("new.dat"), 2, 0, 0, false, 0, 0, {}, path("new.dat")},
      {"quoted name keeps its case", kString, "Mixed.Dat", 2, 0, 0, false, 0, 0, {}, path("Mixed.Dat")},
      {"quoted name in no directory", kString, "/no/such/dir/x", 2, 0, 0, false, 0, 34, 0},
      {"empty quoted name", kString, "", 2, 0, 0, false, 0, 34, 0},
      {"undefined name with extensions on", kName, "GSS", 2, 0, 9, true, 0, 0, {}, path("gss.sav")},
      {"undefined name with extensions off", kName, "HSS", 2, 0, 9, false, 0, 0, {}, path("hss")},
      {"undefined name that has an extension", kName, "DATA.X", 2, 0, 9, true, 0, 0, {}, path("data.x")},
      {"unknown extension index", kName, "ODD", 2, 0, 99, true, 0, 0, {}, path("odd")},
  };
  // Set for all rows but effective only where EXTPOS is not 0: the same open file gives 33 without
  // an active input and 40 with one.
  CMNSYS.INHDL = open;
  for (const Case& c : cases) {
    CMNSYS.DEFEXT.set(c.defext);
    CMNSYS.EXTPOS = c.extpos;
    // The rows share one set of handles, so a quoted path to in.dat finds the handle of IN. In
    // "/./x/../in.dat" the directory x need not exist, as ".." is applied to the text alone.
    auto [handle, rc] = filref(c.type, c.text, c.access, c.allow_open, c.ext);
    EXPECT_EQ(rc, c.rc) << c.what;
    if (c.handle) {
      EXPECT_EQ(handle, *c.handle) << c.what;
    }
    if (!c.file.empty()) {
      ASSERT_GT(handle, 0) << c.what;
      EXPECT_EQ(file_of(handle), c.file) << c.what;
      // A logical name that starts with two blanks marks a handle made for a file name.
      EXPECT_EQ(logical_name(handle).substr(0, 2), "  ") << c.what;
    }
  }
  // FILREF only returns its codes; reporting them is left to its callers.
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(FileReferenceTest, AnUndefinedNameBecomesAQuotedFileName) {
  CMNSYS.DEFEXT.set(true);
  auto [handle, rc] = filref(kName, "GSS", 2, 0, 9);
  ASSERT_EQ(rc, 0);
  // The token itself is rewritten: the name in lower case plus the extension for index 9,
  // "gss.sav", now 7 characters of type string.
  EXPECT_EQ(kernel::current_token_type(), kString);
  EXPECT_EQ(kernel::current_token_length(), 7);
  EXPECT_EQ(kernel::current_token_text().substr(0, 8), "gss.sav ");
  EXPECT_EQ(logical_name(handle), field8("  1"));
  // The same file again: the same handle; another file: the next name.
  EXPECT_EQ(filref(kName, "GSS", 2, 0, 9).first, handle);
  // The repeated reference to GSS used up no number, so this file gets "  2".
  std::int32_t other = filref(kString, path("b.dat"), 2, 0, 0).first;
  EXPECT_EQ(logical_name(other), field8("  2"));
}

TEST_F(FileReferenceTest, AMissingInputFileStaysDefined) {
  auto [handle, rc] = filref(kString, path("absent.dat"), 1, 0, 0);
  // The handle is defined before the file is looked for, and a failing code only sets the returned
  // handle to 0. The lookup by path below therefore still finds the definition.
  EXPECT_EQ(rc, 31);
  EXPECT_EQ(handle, 0);
  std::string file = path("absent.dat");
  std::int32_t len = static_cast<std::int32_t>(file.size()), found = 0;
  FINFO3(&found, file.c_str(), &len);
  EXPECT_GT(found, 0);
}

TEST_F(FileReferenceTest, CloseChainLinksTheNewestFirst) {
  TestWorkspace ws(64);
  std::vector<std::int32_t> nodes;
  for (std::int32_t h : {4, 7, 9}) {
    std::int32_t rc = -1;
    FCLCHN(ws.cells.data(), &h, &rc);
    ASSERT_EQ(rc, 0);
    // Each call puts its node at the head, so CLSCHN is the node just made.
    nodes.push_back(CMNGLB.CLSCHN);
  }
  std::vector<std::int32_t> chained;
  // The first cell of a node holds the next node and the second the handle. The bound of 10 ends
  // the walk if the links ever form a loop.
  for (std::int32_t node = CMNGLB.CLSCHN; node != 0 && chained.size() < 10; node = ws.cell(node))
    chained.push_back(ws.cell(node + 1));
  EXPECT_EQ(chained, (std::vector<std::int32_t>{9, 7, 4}));

  TestWorkspace full(16);
  // With no free block left the allocation fails before CLSCHN is touched.
  full.fill();
  std::int32_t head = CMNGLB.CLSCHN, h = 3, rc = -1;
  FCLCHN(full.cells.data(), &h, &rc);
  EXPECT_EQ(rc, 18);
  EXPECT_EQ(CMNGLB.CLSCHN, head) << "the chain is unchanged";
  FCLCHN(nullptr, &h, &rc);
  EXPECT_EQ(rc, 18);
}

TEST_F(FileReferenceTest, AuxiliaryFileOpensChainsAndCloses) {
  describe(path("aux.txt"));
  const std::int32_t aux = define("AUX");
  const std::int32_t open = open_file("BUSY", path("busy.txt"), 1, 2);
  // Defining a handle does not need the directory to exist; the error comes only when the file is
  // opened.
  describe(path("no/such/dir/aux.txt"));
  const std::int32_t nowhere = define("NOWHERE");
  TestWorkspace ws(64);
  TestWorkspace tiny(16);
  tiny.fill();

  struct Case {
    const char* what;
    std::int32_t handle;
    TestWorkspace* w;
    std::vector<kernel::ReportedError> errors;
    bool open_after;
  } cases[] = {
      {"no auxiliary handle", 0, &ws, {{3150, 1, 3}}, false},
      {"the handle is already open", open, &ws, {{3151, 1, 3}}, true},
      {"the file cannot be opened", nowhere, &ws, {{1216, 1, 3}}, false},
      {"no room for the chain node", aux, &tiny, {{18, 1, 3}}, true},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    CMNGLB.AUXHDL = c.handle;
    BCD2IN(c.w->cells.data());
    EXPECT_EQ(capture.errors, c.errors) << c.what;
    if (c.handle != 0) {
      char name[8];
      std::int32_t h = c.handle;
      // CMNIO is read again from the handle, because the open routine sets KIND in the record
      // before it tries to open, and a failed open would otherwise look like an open file.
      FINFO2(&h, name);
      // In the last row the file is opened before the chain node is requested, so it stays open
      // although error 18 is reported.
      EXPECT_EQ(CMNIO.KIND > 0, c.open_after) << c.what;
    }
  }
  // AUXHDL still names aux from the last row, which left it open; it has to be closed to be opened
  // afresh below.
  BCD2X();
  capture.errors.clear();

  CMNGLB.AUXHDL = aux;
  // Starting from an empty chain, a non-zero head can only come from the next call.
  CMNGLB.CLSCHN = 0;
  BCD2IN(ws.cells.data());
  EXPECT_TRUE(capture.errors.empty());
  ASSERT_NE(CMNGLB.CLSCHN, 0);
  EXPECT_EQ(ws.cell(CMNGLB.CLSCHN + 1), aux);
  std::int32_t len = 4, h = aux;
  FCPMN(&h, "line", &len);
  BCD2X();
  char name[8];
  FINFO2(&h, name);
  EXPECT_EQ(CMNIO.KIND, 0) << "closed";
  // Read after closing. The four characters written come back with a newline that ends the record.
  EXPECT_EQ(contents(path("aux.txt")), "line\n");
  BCD2X();  // closed already: nothing
  CMNGLB.AUXHDL = 0;
  // Without an auxiliary handle closing does nothing, whereas opening reports error 3150.
  BCD2X();
  EXPECT_TRUE(capture.errors.empty());
}

}  // namespace
}  // namespace zevo::testing
