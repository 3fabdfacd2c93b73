// The error reporter's test hook.
#include "engine/kernel/error_report.h"

#include <gtest/gtest.h>

namespace zevo::kernel {
namespace {

TEST(ErrorReport, CaptureRecordsAndCatastrophicErrorsReturn) {
  ErrorCapture outer;
  {
    ErrorCapture inner;
    std::int32_t number = 4, kind = 1, level = 5;
    ERROR(&number, &kind, &level);
    report_error(56, 1, 3);
    EXPECT_EQ(inner.errors, (std::vector<ReportedError>{{4, 1, 5}, {56, 1, 3}}));
  }
  report_error(7, 2, 2);
  EXPECT_EQ(outer.errors, (std::vector<ReportedError>{{7, 2, 2}}));
}

}  // namespace
}  // namespace zevo::kernel
