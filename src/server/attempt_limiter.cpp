/*
 * Keeps a count and the time of the last attempt per key, and works out the delay from them on
 * demand. Wait changes nothing, so callers ask it before Count records the attempt.
 */
#include "server/attempt_limiter.h"

#include <algorithm>
#include <cmath>

namespace vellumar::server {

double AttemptLimiter::Wait(const std::string& key, double now) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return 0;
    const Entry& entry = found->second;
    if (entry.Attempts < policy_.FreeAttempts || now - entry.Last > policy_.ForgetAfter) return 0;
    // With 3 free attempts and delays from 5 up to 60 seconds, counts of 3, 4 and 7 give 5, 10 and
    // 60 (80 capped).
    const int doublings = std::min(entry.Attempts - policy_.FreeAttempts, 30);
    const double delay =
        std::min(policy_.MaxDelay, policy_.FirstDelay * std::ldexp(1.0, doublings));
    return std::max(0.0, entry.Last + delay - now);
}

void AttemptLimiter::Count(const std::string& key, double now) {
    Entry& entry = entries_[key];
    if (now - entry.Last > policy_.ForgetAfter) entry.Attempts = 0;
    ++entry.Attempts;
    entry.Last = now;
}

void AttemptLimiter::Forgive(const std::string& key) {
    const auto found = entries_.find(key);
    // Last stays, so any remaining count still waits from the latest attempt.
    if (found != entries_.end() && --found->second.Attempts <= 0) entries_.erase(found);
}

void AttemptLimiter::Forget(double now) {
    std::erase_if(entries_,
                  [&](const auto& entry) { return now - entry.second.Last > policy_.ForgetAfter; });
}

} // namespace vellumar::server
