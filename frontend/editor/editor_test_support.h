// The fixture of zevoedit's tests: a headless toolkit with the editor's
// resources, a fresh channel and editor instance, and two scratch files
// for the front end's standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "dataeditor/editor_instance.h"
#include "frontend/editor/editor_resources.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::editor {

class HeadlessEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    register_resources();
    link::reset();
    grid::forget_instance();
    out_ = std::tmpfile();
    err_ = std::tmpfile();
  }
  void TearDown() override {
    tk_stop();
    grid::forget_instance();
    link::reset();
    std::fclose(out_);
    std::fclose(err_);
  }

  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

}  // namespace zevo::editor
