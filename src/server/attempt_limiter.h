// Growing delays for repeated attempts of one key (an address, an account): the first few
// pass at once, then each further attempt waits twice as long as the one before, up to a
// ceiling. A key left alone long enough is forgotten, so the table holds only recent keys.
#pragma once

#include <string>
#include <unordered_map>

namespace vellumar::server {

struct LimitPolicy {
    int FreeAttempts;  // attempts that never wait
    double FirstDelay; // seconds the first limited attempt waits after the one before
    double MaxDelay;
    double ForgetAfter; // seconds without an attempt after which the key starts afresh
};

class AttemptLimiter {
  public:
    explicit AttemptLimiter(LimitPolicy policy) : policy_(policy) {}

    // Seconds from `now` until the key may try again; 0 when it may now.
    double Wait(const std::string& key, double now) const;
    void Count(const std::string& key, double now);
    // Takes back one counted attempt (one that proved right) or all of them.
    void Forgive(const std::string& key);
    void Clear(const std::string& key) { entries_.erase(key); }
    // Drops the keys left alone longer than the policy's ForgetAfter.
    void Forget(double now);

  private:
    struct Entry {
        int Attempts = 0;
        double Last = 0;
    };
    LimitPolicy policy_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace vellumar::server
