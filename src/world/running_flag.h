// A flag of the game's (16-bit, -1 set) held set for the lifetime of a scope: the re-entry
// guard of work that waits with the events running.
#pragma once

#include <cstdint>

namespace vellumar {

class RunningFlag {
  public:
    explicit RunningFlag(int16_t& flag) : flag_(flag) { flag_ = -1; }
    ~RunningFlag() { flag_ = 0; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    int16_t& flag_;
};

} // namespace vellumar
