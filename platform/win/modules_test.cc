// Module registry and string resources.
#include "platform/win/modules.h"

#include <gtest/gtest.h>

namespace zevo::win {
namespace {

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

TEST(Modules, LoadStringCutsToTheBuffer) {
  ModuleHandle h = register_module("m", {{1, "abcdef"}, {2, ""}});
  EXPECT_EQ(load_string(h, 1, 4), "abc");
  EXPECT_FALSE(load_string(h, 1, 1).has_value()) << "no room for a character";
  EXPECT_FALSE(load_string(h, 2, 256).has_value()) << "an empty text loads nothing";
  EXPECT_FALSE(load_string(h, 3, 256).has_value());
  EXPECT_FALSE(load_string(0, 1, 256).has_value());
  unregister_module(h);
}

}  // namespace
}  // namespace zevo::win
