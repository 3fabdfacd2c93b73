// The exported entry points of the time-series services (zevo/timeseries.h):
// each turns its pointer arguments into values and calls the facility's
// own routines.
#include <algorithm>

#include "engine/timeseries/time_series.h"
#include "zevo/timeseries.h"

using namespace zevo;

namespace {

std::int32_t entries_of(const std::int32_t* count) { return std::clamp(*count, 0, 255); }

}  // namespace

extern "C" {

ZEVO_API void TGINIT(int32_t* w) { ts::start(w); }
ZEVO_API void TGINI1(void) { ts::apply_defaults(); }
ZEVO_API void TGRFSH(void) { ts::copy_tables(); }
ZEVO_API void TGDFLT(void) { ts::restore_defaults(); }

ZEVO_API int32_t TGSUFX(int32_t* maxsuf, int32_t* w) {
  *maxsuf = ts::largest_suffix(w);
  return *maxsuf;
}

ZEVO_API void TERROR(int32_t* number, int32_t* kind, int32_t* level) {
  ts::report(*number, *kind, *level);
}

ZEVO_API uint8_t QTGMEM(int32_t* index, int32_t* unit, int32_t* count, int32_t* elsize,
                        int32_t* got, int32_t* w, int32_t* required) {
  return ts::get_workspace(*index, *unit, *count, *elsize, *got, w, *required) ? 1 : 0;
}

ZEVO_API void TGGDVR(uint8_t* first, int32_t* w) { ts::read_definition(*first != 0, w); }
ZEVO_API void CHKDDT(int32_t* w) { ts::check_definition(w); }
ZEVO_API void TGMQTR(void) { ts::relate_quarters_and_months(); }
ZEVO_API void TGSLAB(void) { ts::lay_out_label(); }
ZEVO_API int32_t TGDVIX(int32_t* comp) { return ts::position_of(*comp); }

ZEVO_API void TGDVAL(int32_t* comp, int32_t* value, int32_t* err) {
  const ts::TokenValue r = ts::component_value(*comp);
  *value = r.value;
  *err = r.err;
}

ZEVO_API uint8_t QTGSVL(int32_t* comp, int32_t* value, int32_t* ambig, int32_t* err) {
  const ts::TokenValue r = ts::name_value(*comp);
  *value = r.value;
  *ambig = r.ambig;
  *err = r.err;
  return r.err == 0 ? 1 : 0;
}

ZEVO_API uint8_t QTGMCH(int32_t* index) {
  *index = ts::component_named();
  return *index != 0 ? 1 : 0;
}

ZEVO_API uint8_t QTGPI2(int32_t* value) { return ts::whole_number(0, *value) ? 1 : 0; }
ZEVO_API uint8_t QTGPIN(int32_t* value) { return ts::whole_number(1, *value) ? 1 : 0; }

ZEVO_API void TGOBDV(uint8_t* seriesnames, uint8_t* datevars, int32_t* w) {
  ts::take_out_variables(*seriesnames != 0, *datevars != 0, w);
}
ZEVO_API void TGOBD1(int32_t* varno, int32_t* w) { ts::take_out_variable(*varno, w); }

ZEVO_API int32_t DATCHG(int32_t* type, int32_t* count, int32_t* step0, int32_t* start,
                        uint8_t* ineffect, const void* entries) {
  const std::int32_t n = entries_of(count);
  ts::NoticeRecord r;
  r.i32(n);
  r.i32(*step0);
  r.i32(*start);
  r.byte(*ineffect);
  r.raw(entries, 12 * static_cast<std::size_t>(n));
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t PERCHG(int32_t* type, uint8_t* explicit_flag, int32_t* periodicity) {
  ts::NoticeRecord r;
  r.byte(*explicit_flag);
  r.i32(*periodicity);
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t PRDCHG(int32_t* type, int32_t* count, uint8_t* startset, uint8_t* endset,
                        int32_t* startcase, int32_t* endcase, uint8_t* startisdate,
                        uint8_t* endisdate, const void* entries) {
  const std::int32_t n = entries_of(count);
  ts::NoticeRecord r;
  r.i32(n);
  r.byte(*startset);
  r.byte(*endset);
  r.i32(*startcase);
  r.i32(*endcase);
  r.byte(*startisdate);
  r.byte(*endisdate);
  r.raw(entries, 16 * static_cast<std::size_t>(n));
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t TSECHG(int32_t* type, int32_t* value) {
  ts::NoticeRecord r;
  r.i32(*value);
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t USECHG(int32_t* type, int32_t* count, uint8_t* startset, uint8_t* endset,
                        int32_t* startcase, int32_t* endcase, uint8_t* startisdate,
                        uint8_t* endisdate, uint8_t* onepass, const void* entries) {
  const std::int32_t n = entries_of(count);
  ts::NoticeRecord r;
  r.i32(n);
  r.byte(*startset);
  r.byte(*endset);
  r.i32(*startcase);
  r.i32(*endcase);
  r.byte(*startisdate);
  r.byte(*endisdate);
  r.byte(*onepass);
  r.raw(entries, 24 * static_cast<std::size_t>(n));
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API void TGDOFF(uint8_t* wasset) { *wasset = ts::dates_off() ? 1 : 0; }
ZEVO_API void TGPOFF(uint8_t* wasset) { *wasset = ts::predict_off() ? 1 : 0; }
ZEVO_API void TGUOFF(uint8_t* wasset) { *wasset = ts::use_off() ? 1 : 0; }
ZEVO_API void TGAOFF(void) { ts::all_off(); }

}  // extern "C"
