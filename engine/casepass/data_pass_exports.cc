// Exported entry points of the data pass, the end of a procedure and the
// input records (zevo/casepass.h): pointers in, the internal routines of
// data_pass.h called.
#include "engine/casepass/data_pass.h"
#include "engine/casepass/input_records.h"
#include "zevo/casepass.h"

namespace cp = zevo::casepass;

ZEVO_API void OBINIT(int32_t* w) { cp::start_procedure(w); }
ZEVO_API void OBPINI(int32_t* w) { cp::start_pass(w); }
ZEVO_API void OBSERV(int32_t* w) { cp::next_case(w); }
ZEVO_API void OBPEND(int32_t* w) { cp::end_pass(w); }
ZEVO_API void IPCSAV(int32_t* flag) { cp::send_changed(*flag); }
ZEVO_API void TRENDP(int32_t* w, uint8_t* due) { cp::end_procedure(w, due != nullptr && *due != 0); }

ZEVO_API void OBRDWP(int32_t* handle, void* buf, int32_t* len, uint8_t* eof, int32_t*) {
  bool end = false;
  cp::read_record(*handle, static_cast<std::byte*>(buf), *len, end);
  *eof = end ? 1 : 0;
}

ZEVO_API void OBBSP(int32_t* handle) { cp::step_back_record(*handle); }
