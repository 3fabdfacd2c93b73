// The editor's three exports, found by name in the running process.
#include "tsdialogs/grid_values.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/zevoforms/zevoforms.h"

namespace zevo::tide {
namespace {

using FindVariable = std::int32_t (*)(const char*);
using CasePosition = std::int32_t (*)(std::int32_t);
using GetValue = std::int32_t (*)(std::int32_t, std::int32_t, std::int16_t, void*);

template <typename F>
F lookup(const char* name) {
  // RTLD_DEFAULT searches what the process has already loaded, so an absent export comes back as a
  // null pointer that the caller must test.
  void* p = dlsym(RTLD_DEFAULT, name);
  F f = nullptr;
  static_assert(sizeof f == sizeof p);
  // Copying the bytes avoids a cast between object and function pointers; the assertion above
  // makes sure that their sizes agree.
  std::memcpy(&f, &p, sizeof f);
  return f;
}

}  // namespace

// On the two BEEPED paths VALUE keeps what it held. A system-missing value also returns false, but
// with BEEPED clear and VALUE already overwritten.
bool first_case_value(const std::string& name, double& value, bool& beeped) {
  beeped = false;
  const auto find = lookup<FindVariable>("_DEVFIND");
  const auto position = lookup<CasePosition>("_DEIDOBS");
  const auto get = lookup<GetValue>("_DEGETVAL");
  const std::int32_t index = find ? find(name.c_str()) : 0;
  if (index == 0 || !position || !get) {
    beeped = true;
    return false;
  }
  double buffer = 0;
  if (get(1, position(index), 8, &buffer) == 1) {
    beeped = true;
    return false;
  }
  value = buffer;
  return value != forms_sysmis();
}

}  // namespace zevo::tide
