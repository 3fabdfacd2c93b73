// SEAM: what the chart notes read of the time-series facility (the current
// model name, the model of the initial estimates and the three
// model-specification switches). Replaced when the time-series services
// land; until then the names are blank and the switches off.
#pragma once

#include <string_view>

namespace zevo::output::seam {

struct ModelNames {
  std::string_view current = "        ";
  std::string_view initial = "        ";
  bool any_switch = false;
};

ModelNames model_names();

}  // namespace zevo::output::seam
