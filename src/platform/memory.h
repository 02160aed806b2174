#pragma once

namespace kumipo::platform {

// The diary is read in one go at start-up: tens of megabytes of short-lived
// reader memory, then the compact diary. Call first thing in main(): the heap
// then grows in large steps backed by huge pages where the system offers them,
// so the first load touches a few hundred pages instead of tens of thousands,
// and the memory the load frees is kept for the saves that follow.
void prepareHeapForLoading();

}  // namespace kumipo::platform
