// Writes a job whose time-series commands come from the dialogs as a user
// fills them in: the estimation period on a file without dates. The job
// runs through the console front end (tests/tsdialogs).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevoforms/zevoforms.h"
#include "tsdialogs/dialog_layouts.h"
#include "tsdialogs/zevotide.h"

namespace {

std::string item_text(int32_t dialog, int32_t item) {
  char buffer[512] = "";
  forms_item_text(dialog, item, -1, buffer, sizeof buffer);
  return buffer;
}

// Dialog 96 with the first and last case fields as typed; its command.
std::string estimation_period(const char* first, const char* last) {
  std::vector<int32_t> ids = {1, 22, 75, 113, 139, 170, 171};
  for (int32_t k = 0; k < 7; ++k) {
    ids.push_back(210 + 20 * k);
    ids.push_back(220 + 20 * k);
    ids.push_back(225 + 20 * k);
  }
  forms_dialog_define(96, ids.data(), static_cast<int32_t>(ids.size()), 0);
  forms_set_item_state(96, 113, -1, 1);
  _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, 96, 0);
  forms_set_item_text(96, 220, -1, first);
  forms_set_item_text(96, 225, -1, last);
  forms_set_refusal(96, 0);
  _BTEMPRAPROCEDURE(22, 0, 0, 0, 0, 96, 0);
  if (forms_refusal(96)) return "* refused";
  return "USE " + item_text(96, 75) + ".";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tide_commands JOB\n");
    return 2;
  }
  if (tk_start("headless") != 0) return 1;
  zevo::tide::register_layouts();
  forms_set_hooks(_BTEMPRAHOOK, _BTEMPRAPROCEDURE);
  FormsDateTable none{};
  none.count = 1;
  forms_set_date_table(&none);
  std::FILE* job = std::fopen(argv[1], "w");
  if (!job) return 1;
  std::fprintf(job, "* Time-series commands as the dialogs write them.\n"
                    "DATA LIST FREE / X.\nBEGIN DATA\n1 2 3 4 5 6 7 8\nEND DATA.\n");
  std::fprintf(job, "%s\n", estimation_period("3", "6").c_str());
  std::fprintf(job, "%s\n", estimation_period("", "").c_str());
  std::fprintf(job, "%s\n", estimation_period("2", "").c_str());
  std::fprintf(job, "FINISH.\n");
  std::fclose(job);
  forms_reset_all();
  tk_stop();
  return 0;
}
