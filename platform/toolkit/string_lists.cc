// String lists: ordered texts, each with a data word, named by handle. The
// value-label drop-down fills a list control from one; _LIST_WINDOWS
// answers one whose data words are the windows.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/core.h"

namespace {

using Entries = std::vector<std::pair<std::string, intptr_t>>;

struct Lists {
  std::map<TK_SLIST, Entries> by_handle;
  TK_SLIST next = 1;
};

Lists& lists() {
  static Lists all;
  return all;
}

Entries* find(TK_SLIST list) {
  auto it = lists().by_handle.find(list);
  if (it != lists().by_handle.end()) return &it->second;
  zevo::toolkit::internal_error(TK_ERR_BAD_SLIST);
  return nullptr;
}

}  // namespace

extern "C" {

TK_SLIST _SLIST_NEW(void) {
  TK_SLIST h = lists().next++;
  lists().by_handle[h];
  return h;
}

int _SLIST_ADD(TK_SLIST list, int32_t index, const char* text, intptr_t data) {
  Entries* e = find(list);
  if (!e || !text) return 0;
  size_t at = index < 0 || static_cast<size_t>(index) > e->size() ? e->size() : index;
  e->insert(e->begin() + at, {text, data});
  return 1;
}

int32_t _SLIST_COUNT(TK_SLIST list) {
  Entries* e = find(list);
  return e ? static_cast<int32_t>(e->size()) : -1;
}

const char* _SLIST_GET(TK_SLIST list, int32_t index, intptr_t* data) {
  Entries* e = find(list);
  if (!e || index < 0 || static_cast<size_t>(index) >= e->size()) return nullptr;
  if (data) *data = (*e)[index].second;
  return (*e)[index].first.c_str();
}

void _SLIST_FREE(TK_SLIST list) {
  if (list && find(list)) lists().by_handle.erase(list);
}

}  // extern "C"
