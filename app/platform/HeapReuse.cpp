#include "platform/HeapReuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace sonavue {

void keepHeapForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  constexpr int kLargestFromHeap = 32 << 20;  // glibc's own ceiling for the setting
  constexpr int kKeptFree = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
#endif
}

}  // namespace sonavue
