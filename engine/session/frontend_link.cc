// The exported wrappers around the front end's callbacks, and the yield
// routine. There is no queue in the engine: each put is delivered at once and
// each get answered at once by the callback. Called outside a session (no
// callbacks stored) they deliver nothing and report that nothing came.
#include <cstring>

#include "engine/kernel/front_end_yield.h"
#include "engine/kernel/session_record.h"
#include "platform/win/message_queue.h"
#include "zevo/frontend_link.h"

using zevo::kernel::session;

namespace {
constexpr std::int32_t kNothingDelivered = 1;
}

bool zevo::kernel::yield_to_front_end() {
  if (zevo_cbkyld yield = session().callbacks.yield) {
    yield();
    return true;
  }
  bool ran = false;
  while (zevo::win::peek_and_dispatch_message()) ran = true;
  return ran;
}

extern "C" {

ZEVO_API int32_t IPCGET(int32_t* type, int32_t* length, void* buffer, int32_t* extra) {
  zevo_cbkget get = zevo::kernel::session().callbacks.get;
  if (!get) {
    if (length) *length = 0;
    return kNothingDelivered;
  }
  return get(type, length, buffer, extra);
}

ZEVO_API int32_t IPCPUT(int32_t* type, int32_t* flags, int32_t* length, const void* data,
                        int32_t* extra) {
  zevo_cbkput put = zevo::kernel::session().callbacks.put;
  return put ? put(type, flags, length, data, extra) : kNothingDelivered;
}

ZEVO_API void IPCRST(void) {
  if (zevo_cbkrst reset = zevo::kernel::session().callbacks.reset) reset();
  YIELDQQ();
}

ZEVO_API void FLUSHIPCQUEUES(int16_t* n) {
  if (zevo_cbkfls flush = zevo::kernel::session().callbacks.flush) flush(n);
  YIELDQQ();
}

ZEVO_API int16_t IPCTXT(int16_t* code, const char* key, const char* value) {
  zevo_cbkset setting = zevo::kernel::session().callbacks.setting;
  return setting ? setting(code, key ? key : "", value ? value : "") : 0;
}

ZEVO_API int32_t IPCMSG(int32_t* type, const char* text) {
  int32_t flags = 0;
  int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  int32_t extra = -1;
  return IPCPUT(type, &flags, &length, text, &extra);
}

ZEVO_API void YIELDQQ(void) { zevo::kernel::yield_to_front_end(); }

}  // extern "C"
