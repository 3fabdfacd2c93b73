// The case map: an ordered list of runs turning a view case number into a
// record of the temporary file or a case of the source file. A run starts
// at a view case; the cases after it up to the next run are source case =
// view case + offset. It grows only where the user edited.
#include <cstdint>
#include <new>

#include "dataeditor/manager/data_manager.h"

namespace zevo::grid::manager {

CaseMap::CaseMap() : first_(new Run), cursor_(first_) {}

CaseMap::~CaseMap() {
  for (Run* r = first_; r;) {
    Run* next = r->next;
    delete r;
    r = next;
  }
}

std::size_t CaseMap::runs() const {
  std::size_t n = 0;
  for (const Run* r = first_; r; r = r->next) ++n;
  return n;
}

bool CaseMap::find(std::int64_t n) {
  while (cursor_->first < n && cursor_->next && cursor_->next->first <= n) cursor_ = cursor_->next;
  while (cursor_->first > n && cursor_->previous) cursor_ = cursor_->previous;
  return cursor_->first == n;
}

void CaseMap::add_run(int kind, std::int64_t first, std::int64_t position, std::int64_t offset) {
  Run* r = new Run{cursor_, cursor_->next, kind, first, position, offset};
  if (cursor_->next) cursor_->next->previous = r;
  cursor_->next = r;
  cursor_ = r;
}

void CaseMap::unlink() {
  Run* r = cursor_;
  if (!r->previous) return;  // the head stays
  r->previous->next = r->next;
  if (r->next) r->next->previous = r->previous;
  cursor_ = r->previous;
  delete r;
}

bool CaseMap::lookup(std::int64_t n, std::int64_t& where) {
  if (find(n) && cursor_->kind == 1) {
    where = cursor_->position;
    return true;
  }
  where = n + cursor_->offset;
  return false;
}

bool CaseMap::lookup_run(std::int64_t n, std::int64_t& where, std::int64_t& last) {
  const bool stored = lookup(n, where);
  last = cursor_->next ? cursor_->next->first - 1 : INT64_MAX;
  return stored;
}

int CaseMap::store(std::int64_t n, std::int64_t position) try {
  if (find(n)) {
    cursor_->kind = 1;
    cursor_->position = position;
  } else {
    add_run(1, n, position, cursor_->offset);
  }
  return 0;
} catch (const std::bad_alloc&) {
  return kNoMemory;
}

int CaseMap::insert(std::int64_t n, std::int64_t position) try {
  if (find(n)) {
    if (cursor_->kind == 2) {
      cursor_->kind = 1;
      cursor_->position = position;
      cursor_->offset -= 1;
    } else {
      Run* at = cursor_;
      cursor_ = at->previous;
      add_run(1, n, position, cursor_->offset - 1);
    }
  } else {
    add_run(1, n, position, cursor_->offset - 1);
  }
  for (Run* r = cursor_->next; r; r = r->next) {
    r->first += 1;
    r->offset -= 1;
  }
  adjustment_ += 1;
  return 0;
} catch (const std::bad_alloc&) {
  return kNoMemory;
}

int CaseMap::remove(std::int64_t a, std::int64_t b) try {
  const std::int64_t k = b - a + 1;
  if (k <= 0) return 0;
  adjustment_ -= k;
  if (find(a)) {
    cursor_->offset += k;
    cursor_->kind = 2;
  } else {
    add_run(2, a, 0, cursor_->offset + k);
  }
  // Every run inside the range goes; the last of them becomes the deletion
  // point and keeps its offset for the cases after B.
  while (cursor_->next && cursor_->next->first <= b) {
    unlink();
    cursor_ = cursor_->next;
    if (!(cursor_->next && cursor_->next->first <= b)) {
      cursor_->first = a;
      cursor_->offset += k;
      cursor_->kind = 2;
    }
  }
  if (cursor_->next && cursor_->next->first == b + 1) {
    unlink();
    cursor_ = cursor_->next;
    cursor_->first = a;
    cursor_->offset += k;
  }
  for (Run* r = cursor_->next; r; r = r->next) {
    r->first -= k;
    r->offset += k;
  }
  return 0;
} catch (const std::bad_alloc&) {
  return kNoMemory;
}

}  // namespace zevo::grid::manager
