#pragma once

// Qt's picture code is built without exceptions: a std::bad_alloc thrown through it skips its
// clean-up, and one thrown while it hands a large picture's parts to the thread pool leaves
// those parts working on a stack that is gone. So a reserve is set aside, and an allocation
// that fails spends it and is tried again. Pixel buffers, which Qt takes with malloc, still
// come back null where memory is short, which the loader tells as memory.
namespace MemoryReserve {

// Sets the reserve aside and has a failed allocation spend it; one that fails with the
// reserve spent throws std::bad_alloc.
void keep();
// Sets the reserve aside again where it was spent and memory allows; nothing unless kept.
void renew();

} // namespace MemoryReserve
