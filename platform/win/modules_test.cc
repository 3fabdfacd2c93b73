// Module registry and string resources.
#include "platform/win/modules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace zevo::win {
namespace {

// Checks the module table through its public calls: name matching, string cutting, library file
// names and the failure paths of loading. The table and the load hook are shared by the whole
// process, so each test that registers a module or sets the hook undoes it before it ends. No real
// library is loaded, so the load counting is not exercised.
TEST(Modules, FindByNameWithoutCaseOrExtension) {
  ModuleHandle h = register_module("ZevoMain.exe", {{100, "text"}, {101, ""}});
  EXPECT_EQ(get_module_handle("ZEVOMAIN"), h);
  EXPECT_EQ(get_module_handle("zevomain.EXE"), h);
  EXPECT_EQ(get_module_handle("other"), 0u);
  EXPECT_EQ(register_module("zevomain", {{100, "new"}}), h) << "re-registering replaces";
  EXPECT_EQ(load_string(h, 100, 256), "new");
  unregister_module(h);
  EXPECT_EQ(get_module_handle("zevomain"), 0u);
  EXPECT_FALSE(load_string(h, 100, 256).has_value());
}

// Covers the cut and each way to get no text: a buffer of one, an empty text, an unknown id and an
// unknown module.
TEST(Modules, LoadStringCutsToTheBuffer) {
  ModuleHandle h = register_module("m", {{1, "abcdef"}, {2, ""}});
  EXPECT_EQ(load_string(h, 1, 4), "abc");
  EXPECT_FALSE(load_string(h, 1, 1).has_value()) << "no room for a character";
  EXPECT_FALSE(load_string(h, 2, 256).has_value()) << "an empty text loads nothing";
  EXPECT_FALSE(load_string(h, 3, 256).has_value());
  EXPECT_FALSE(load_string(0, 1, 256).has_value());
  unregister_module(h);
}

TEST(Modules, LibraryFileNames) {
  EXPECT_EQ(library_file_name("ZEVOWFRE.DLL"), "libzevowfre.so");
  EXPECT_EQ(library_file_name("ZevoUser.dll"), "libzevouser.so");
  EXPECT_EQ(library_file_name("NAME"), "libname.so");
}

TEST(Modules, LoadFailuresAndWhatIsNotLoaded) {
  char pattern[] = "/tmp/zevo-modules-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::filesystem::create_directory(dir + "/libfolder.so");
  // A regular file passes the stat checks, so this case reaches dlopen and is refused there,
  // whereas the folder is refused before it.
  std::ofstream(dir + "/libtext.so") << "not a library";
  struct Case {
    std::string path;
    ModuleHandle result;
  };
  const Case cases[] = {
      {dir + "/MISSING.DLL", kLoadFileNotFound},
      {"TEXT.DLL", kLoadFileNotFound},  // no directory: never the current one
      {dir + "/", kLoadFileNotFound},
      {dir + "/FOLDER.DLL", kLoadBadFormat},
      {dir + "/TEXT.DLL", kLoadBadFormat},
  };
  for (const Case& c : cases) EXPECT_EQ(load_library(c.path), c.result) << c.path;
  // A failed load must leave no entry behind.
  EXPECT_EQ(get_module_handle("TEXT.DLL"), 0u);

  int seen = 0;
  // The counter is raised before the comparison, so the hook answers true on every call and also
  // records how often it was asked.
  set_load_library_hook([&seen](std::string_view) { return ++seen > 0; });
  EXPECT_EQ(load_library(dir + "/TEXT.DLL"), kLoadOutOfMemory) << "the hook runs out of memory";
  EXPECT_EQ(load_library(dir + "/MISSING.DLL"), kLoadFileNotFound) << "a missing file comes first";
  // Two loads were tried, but the missing file was turned away before the hook.
  EXPECT_EQ(seen, 1);
  set_load_library_hook({});

  EXPECT_FALSE(free_library(0));
  EXPECT_FALSE(free_library(12345));
  EXPECT_EQ(get_proc_address(12345, "X"), nullptr);
  EXPECT_FALSE(get_module_file_name(12345).has_value());
  // This handle is in the table, unlike 12345, so it tests the null library pointer and not just
  // an unknown handle.
  ModuleHandle program = register_module("prog", {});
  EXPECT_FALSE(free_library(program)) << "a program's module is not a loaded library";
  unregister_module(program);
  EXPECT_FALSE(file_name_of_address(nullptr).has_value());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zevo::win
