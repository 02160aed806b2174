#include "platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace kumipo::platform {

namespace {
constexpr int kHeapStep = 32 << 20;  // the heap grows by this much at a time (the most a block may take)
constexpr int kReserveBlocks = 6;    // 6 x 16 MB: above the reader's memory for a full sheet
}  // namespace

void prepareHeapForLoading() {
  // Large blocks (the file, its workbook stream) come from the heap too, and
  // the heap grows by kHeapStep at a time and is not shrunk by every free:
  // what the load frees stays for the saves to use, which would otherwise
  // fault in fresh pages for each new file they build.
  mallopt(M_MMAP_THRESHOLD, kHeapStep);
  mallopt(M_TOP_PAD, kHeapStep);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // The heap is grown once now (address space only; nothing is touched) and
  // marked for huge pages. Advice only: where huge pages are not offered it
  // changes nothing.
  void* probe = std::malloc(1);
  void* reserve[kReserveBlocks];
  for (void*& block : reserve) block = std::malloc(kHeapStep / 2);
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(probe) & ~(pageSize - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  for (void* block : reserve) std::free(block);
  std::free(probe);
}

}  // namespace kumipo::platform
