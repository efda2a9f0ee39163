// A one-byte spin lock for the few records the host's thread shares with the update
// thread: held only for short work, its waiter yields but never sleeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace Kestrune {

class SpinLock {
  public:
    void Take() {
        while (byte_.exchange(1, std::memory_order_acquire) != 0)
            std::this_thread::yield();
    }
    void Release() { byte_.store(0, std::memory_order_release); }
    // For checks that no path left it taken.
    bool Held() const { return byte_.load(std::memory_order_acquire) != 0; }

  private:
    std::atomic<uint8_t> byte_{0};
};
static_assert(sizeof(SpinLock) == 1, "the lock is one byte");

} // namespace Kestrune
