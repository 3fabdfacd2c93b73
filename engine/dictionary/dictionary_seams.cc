// Stand-ins for services of subsystems not built yet (see dictionary_seams.h).
#include "engine/dictionary/dictionary_seams.h"

#include <cstring>

#include "engine/kernel/error_report.h"

namespace zevo::dict {

std::vector<std::int32_t> date_definition_words() { return {}; }
void restore_date_definition(const std::vector<std::int32_t>&) {}

}  // namespace zevo::dict
