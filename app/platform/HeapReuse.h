#pragma once
// A batch judges file after file, each with buffers of a few megabytes. The C
// library gives blocks that large mappings of their own and hands freed memory
// straight back to the kernel, so every file's buffers fault in afresh, page by
// page: on a virtual machine, a third of an MP3's quick verdict.

namespace sonavue {

// From now on, blocks up to 32 MB come from the heap and freed memory stays
// there for the next file; larger ones (a whole file's samples) are still
// mapped alone and returned when freed. Nothing where the C library has no such settings.
void keepHeapForReuse();

}  // namespace sonavue
