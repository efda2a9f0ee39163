// Simulated OS: threads are real std::threads behind a handle that can wait for them,
// and TerminateThread stops one for good at its next socket call (see sim_control.h).
#include "platform/sim/threads.h"
#include "platform/sim/state.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <sys/socket.h>
#include <thread>

namespace {

// One thread started through Os::StartThread; shared by its handle and the thread.
struct ThreadRecord {
    // Guards the fields below. Where both locks are needed, this one is taken before
    // Threads::mutex; the reverse order could deadlock.
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false; // returned or terminated: a wait on it is satisfied
    // Set together with ended by TerminateThread and never cleared. It tells a killed thread from
    // one whose function returned.
    bool terminated = false;
    uint32_t exitCode = 259; // STILL_ACTIVE
    std::set<int> sockets;   // open sockets the thread made, woken on termination
};

struct Threads {
    std::mutex mutex;
    uint32_t startFailure = 0;
    // Threads started that have neither returned nor been terminated; a parked thread no longer
    // counts.
    int32_t running = 0;
    std::vector<uint32_t> terminatedExitCodes;
};

Threads& GetThreads() {
    static Threads* threads = new Threads(); // threads may outlive static destruction
    return *threads;
}

// Empty in threads not made by StartThread, such as the main thread, so the termination check and
// socket tracking do nothing there. It also keeps the record alive after the handle is closed.
thread_local std::shared_ptr<ThreadRecord> currentThread;

} // namespace

namespace Sim {
namespace Detail {

void StopIfTerminated() {
    const std::shared_ptr<ThreadRecord> self = currentThread;
    if (!self) return;
    std::unique_lock<std::mutex> lock(self->mutex);
    if (!self->terminated) return;
    // No condition ends this loop, so notifications and spurious wakeups just lead back to
    // waiting. The wait releases the mutex, which lets WaitThread and TerminateThread still use
    // the record.
    for (;;)
        self->changed.wait(lock);
}

void TrackSocket(int fd) {
    if (const std::shared_ptr<ThreadRecord> self = currentThread) {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->sockets.insert(fd);
    }
}

void ForgetSocket(int fd) {
    if (const std::shared_ptr<ThreadRecord> self = currentThread) {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->sockets.erase(fd);
    }
}

// Leaves running as it is, because threads that are still alive will lower it themselves when they
// end.
void ResetThreads() {
    Threads& threads = GetThreads();
    std::lock_guard<std::mutex> lock(threads.mutex);
    threads.startFailure = 0;
    threads.terminatedExitCodes.clear();
}

} // namespace Detail

void SetThreadStartFailure(uint32_t win32Error) {
    Threads& threads = GetThreads();
    std::lock_guard<std::mutex> lock(threads.mutex);
    threads.startFailure = win32Error;
}

int32_t RunningThreadCount() {
    Threads& threads = GetThreads();
    std::lock_guard<std::mutex> lock(threads.mutex);
    return threads.running;
}

std::vector<uint32_t> TerminatedThreadExitCodes() {
    Threads& threads = GetThreads();
    std::lock_guard<std::mutex> lock(threads.mutex);
    return threads.terminatedExitCodes;
}

} // namespace Sim

namespace Os {

struct Thread {
    std::shared_ptr<ThreadRecord> record;
};

// Returns a handle the caller releases with CloseThread, or null with the reason in LastError.
Thread* StartThread(ThreadFunction function, void* argument) {
    Threads& threads = GetThreads();
    {
        std::lock_guard<std::mutex> lock(threads.mutex);
        if (threads.startFailure) {
            SetLastError(threads.startFailure);
            return nullptr;
        }
    }
    std::shared_ptr<ThreadRecord> record;
    Thread* handle = nullptr;
    try {
        record = std::make_shared<ThreadRecord>();
        handle = new Thread{record};
        {
            std::lock_guard<std::mutex> lock(threads.mutex);
            // Counted before the thread exists, so a function that returns at once cannot lower
            // the count before it was raised.
            ++threads.running;
        }
        std::thread([record, function, argument] {
            // Comes before the function runs, so that its first socket call already finds the
            // record.
            currentThread = record;
            const uint32_t code = function(argument);
            {
                // Holding the lock from the check to the update means either this block or
                // TerminateThread ends the record, never both, so running drops by exactly one.
                std::lock_guard<std::mutex> lock(record->mutex);
                // Terminated: TerminateThread counted it already.
                if (!record->terminated) {
                    // Counted before it is seen as ended, so a waiter sees both at once.
                    {
                        Threads& threads = GetThreads();
                        std::lock_guard<std::mutex> count(threads.mutex);
                        --threads.running;
                    }
                    record->ended = true;
                    record->exitCode = code;
                }
            }
            record->changed.notify_all();
        }).detach();
    } catch (...) {
        // A null handle means an allocation failed before the count was raised. Otherwise
        // std::thread could not start, and the count is taken back.
        if (handle) {
            std::lock_guard<std::mutex> lock(threads.mutex);
            --threads.running;
        }
        delete handle;
        SetLastError(8); // ERROR_NOT_ENOUGH_MEMORY
        return nullptr;
    }
    return handle;
}

// The predicate is tested before sleeping, so a thread that has already ended is reported at once
// and a timeout of 0 merely polls.
uint32_t WaitThread(Thread* thread, uint32_t timeoutMs) {
    if (!thread) return kWaitFailed;
    ThreadRecord& record = *thread->record;
    std::unique_lock<std::mutex> lock(record.mutex);
    // The Windows INFINITE value gets its own branch, as it would otherwise be a finite wait of
    // about 49.7 days.
    if (timeoutMs == 0xFFFFFFFF) {
        record.changed.wait(lock, [&] { return record.ended; });
        return kWaitSignalled;
    }
    return record.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return record.ended; })
               ? kWaitSignalled
               : kWaitTimeout;
}

// Marks the thread as ended for waiters and counters without killing the real one, which runs on
// until its next socket check parks it. For a thread that has already ended it returns true and
// changes nothing, so the first exit code stands.
bool TerminateThread(Thread* thread, uint32_t exitCode) {
    if (!thread) return false;
    ThreadRecord& record = *thread->record;
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        if (!record.ended) {
            {
                Threads& threads = GetThreads();
                std::lock_guard<std::mutex> count(threads.mutex);
                threads.terminatedExitCodes.push_back(exitCode);
                --threads.running;
            }
            record.ended = true;
            record.terminated = true;
            record.exitCode = exitCode;
            // Wake a blocking call; the thread then parks in StopIfTerminated.
            for (int fd : record.sockets)
                ::shutdown(fd, SHUT_RDWR);
        }
    }
    record.changed.notify_all();
    return true;
}

// Drops only the handle's share of the record. A running thread carries on with its own share, and
// the record goes with the last one.
void CloseThread(Thread* thread) {
    delete thread;
}

} // namespace Os
