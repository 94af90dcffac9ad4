#pragma once

// Qt spreads the conversion and smooth scaling of large pictures over the global thread pool
// and waits for every part. A pool thread that cannot be started, when a large photo has left
// no address space for its stack, leaves its part undone and the wait endless. So the pool's
// threads are started at once, while memory is plenty, and kept for the program's life: no
// part ever needs a new thread.
namespace PoolThreads {

void startAndKeep();

} // namespace PoolThreads
