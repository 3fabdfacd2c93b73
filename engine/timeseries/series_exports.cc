// The exported entry points of the case pass of procedure libraries, the
// time-series pass, forecast cases, model names and new series
// (zevo/timeseries.h): each turns its pointer arguments into values and
// calls the facility's own routines.
#include "engine/timeseries/series_pass.h"
#include "zevo/timeseries.h"

using namespace zevo;

extern "C" {

// Forwards each call to a zevo::ts routine, holding no state of its own. Scalars arrive by address
// and are dereferenced here without a null test, so a caller must supply a valid address for each
// one that is read. Byte flags become bool by comparison with zero, so 2 counts as true just as 1
// does. The workspace pointer w is handed on as it came.
ZEVO_API void DATINI(int32_t* mode, int32_t* casevec, int32_t* nslots, int32_t* w, int32_t* status) {
  *status = ts::pass_open(*mode, *casevec, *nslots, w);
}

ZEVO_API void DATREW(int32_t* mode, uint8_t* rewrite, uint8_t* series, int32_t* addslots, int32_t* nvars,
                     int32_t* w, int32_t* status) {
  *status = ts::pass_rewind(*mode, *rewrite != 0, *series != 0, *addslots, *nvars, w);
}

// The unnamed third argument is ignored, but it must stay in the list so that weight and those
// after it keep their positions.
ZEVO_API void DATNXT(int32_t* mode, uint8_t* skipuse, int32_t*, double* weight, int32_t* w, uint8_t* newsplit,
                     uint8_t* eod, int32_t* status) {
  *status = ts::pass_next(*mode, *skipuse != 0, *weight, *newsplit, *eod, w);
}

ZEVO_API void DATEND(int32_t* mode, int32_t* w, int32_t* status) { *status = ts::pass_close(*mode, w); }
// Does nothing and, unlike DATEND, stores no status, so a caller must not expect its arguments to
// change.
ZEVO_API void DATCLS(int32_t*, int32_t*, int32_t*) {}

ZEVO_API void TGOBIN(int32_t* w) { ts::prepare_series_pass(w); }
ZEVO_API void TGOBPI(int32_t* w) { ts::start_series_pass(w); }
ZEVO_API void TGOBSD(int32_t* w) { ts::deliver_series_case(w); }
ZEVO_API void TGOBSV(int32_t* w) { ts::write_and_read_case(w); }
ZEVO_API void TGOBPX(int32_t* w) { ts::end_series_pass(w); }
ZEVO_API void TGOBAP(int32_t* w) { ts::write_added_case(w); }

ZEVO_API void TGOBMP(int32_t* w, int32_t* map, int32_t* runs, int32_t* kept) {
  ts::projection_map(w, map, *runs, *kept);
}

ZEVO_API int32_t TGOBWC(const double* cases, const int32_t* map, int32_t* runs, int32_t* handle, int32_t*,
                        int32_t* state) {
  // Starts at 0 so that the return value is defined even when write_record leaves it untouched.
  int32_t status = 0;
  ts::write_record(cases, map, *runs, *handle, *state, status);
  return status;
}

ZEVO_API void TGOBAD(int32_t* w) { ts::add_forecast_case(w); }
ZEVO_API int32_t TGNNEW(int32_t* w) { return ts::cases_still_wanted(w); }
ZEVO_API void TGNOAD(int32_t* w) { ts::forecast_limit_reached(w); }
ZEVO_API void TGPRAD(void) { ts::note_added_cases(); }

ZEVO_API void TGMDLN(void) { ts::name_model(); }
ZEVO_API void TGPMDI(void) { ts::print_model_lines(); }

// The inputs are read before the result is stored, so nout may share an address with nnew or
// level.
ZEVO_API void TGSVAR(int32_t* nnew, int32_t* level, int32_t* nout, uint8_t* check) {
  *nout = ts::check_new_variables(*nnew, *level, *check != 0);
}

// No length is passed for name or labels, so caller and build_series_labels must agree on their
// sizes.
ZEVO_API void TGBVRL(const void* name, void* labels, int32_t* lens) {
  ts::build_series_labels(static_cast<const char*>(name), static_cast<char*>(labels), lens);
}

ZEVO_API void TGDICP(int32_t*, const void* labels, int32_t* w, uint8_t* list) {
  ts::append_new_series(static_cast<const char*>(labels), w, *list != 0);
}

}  // extern "C"
