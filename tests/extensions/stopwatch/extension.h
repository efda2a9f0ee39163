// Stopwatch's Extension: elapsed time on Kestrune::NowMs, started and stopped by actions.
#pragma once

#include "entries/Stopwatch.h"
#include "framework/runtime/extension_base.h"

#include <cstdint>

class Extension : public Tarn::ExtensionBase {
  public:
    Extension(Host::RunData* rd, void* edPtr, void* createRecord);
    static const Tarn::LinkList Links;

    void Start();
    void Stop();
    void Reset();

    bool IsRunning();
    bool HasRunFor(int32_t milliseconds);

    int32_t Elapsed();
    float ElapsedSeconds();

  private:
    uint64_t ElapsedMs() const;

    uint64_t startedAt_ = 0; // the clock's reading at Start, while running
    uint64_t banked_ = 0;    // the time of the runs before the current one
    bool running_ = false;
};
