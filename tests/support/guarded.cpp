/*
 * Maps a test buffer between two inaccessible pages, so that a stray access beside it can fault at
 * once. The constructor settles the placement for good. A move hands the mapping to the new
 * object, and the destructor unmaps it.
 */
#include "support/guarded.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace qxvtest {

std::string Placement::describe() const {
  switch (kind) {
    case GuardBefore: return "guard page before";
    case GuardAfter: return "guard page after";
    case Aligned: {
      std::ostringstream os;
      os << "row 0 at alignment " << align;
      return os.str();
    }
  }
  return "?";
}

GuardedBytes::GuardedBytes(size_t lowSlack, size_t size, size_t highSlack, bool guardLow, bool guardHigh)
    : size_(size), lowSlack_(lowSlack), highSlack_(highSlack) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t total = lowSlack + size + highSlack;
  // Rounds up and adds a spare page: with 4096-byte pages, 164 bytes take 2 pages and the whole
  // mapping 4.
  const size_t pages = (total + page - 1) / page + 1;
  mapSize_ = (pages + 2) * page;
  map_ = mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map_ == MAP_FAILED) {
    std::perror("mmap");
    std::abort();
  }
  uint8_t* base = static_cast<uint8_t*>(map_);
  uint8_t* highGuard = base + (pages + 1) * page;
  mprotect(base, page, PROT_NONE);
  mprotect(highGuard, page, PROT_NONE);
  // With highSlack 0 the byte after the data is the first of the guard page. If both flags are
  // set, the low placement wins.
  if (guardHigh && !guardLow)
    data_ = highGuard - highSlack - size;
  else
    data_ = base + page + lowSlack;
}

GuardedBytes::GuardedBytes(GuardedBytes&& o) noexcept
    : map_(o.map_), mapSize_(o.mapSize_), data_(o.data_), size_(o.size_), lowSlack_(o.lowSlack_),
      highSlack_(o.highSlack_) {
  // Otherwise both destructors would unmap the same range.
  o.map_ = nullptr;
}

GuardedBytes::~GuardedBytes() {
  if (map_) munmap(map_, mapSize_);
}

}  // namespace qxvtest
