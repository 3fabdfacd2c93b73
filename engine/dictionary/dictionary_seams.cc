// Stand-ins for services of subsystems not built yet (see dictionary_seams.h).
#include "engine/dictionary/dictionary_seams.h"

#include <cstring>

#include "engine/kernel/error_report.h"
#include "engine/session/front_end_notices.h"

namespace zevo::dict {

void report_dictionary_change(std::int32_t* w, std::int32_t kind, std::int32_t dict, std::int32_t first,
                              std::int32_t last, std::int32_t newpos) {
  zevo::session::report_dictionary(w, kind, dict, first, last, newpos);
}


std::vector<std::int32_t> date_definition_words() { return {}; }
void restore_date_definition(const std::vector<std::int32_t>&) {}

}  // namespace zevo::dict
