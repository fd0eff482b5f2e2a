// The game's one source of chance: seeded, so a game, a test or a replay repeats exactly.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace vellumar {

class Random {
  public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }

    // Uniform in [0, 1), in single precision with 24 significant bits. Scripted values, when
    // any are queued, come first.
    float Rnd() {
        if (!scripted_.empty()) {
            const float value = scripted_.front();
            scripted_.pop_front();
            return value;
        }
        return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
    }

    // For tests that pin a rule's arithmetic: the next draws, in order, before the engine's.
    void Script(std::initializer_list<float> values) { scripted_.insert(scripted_.end(), values); }
    bool ScriptUsed() const { return scripted_.empty(); }

  private:
    std::mt19937 engine_;
    std::deque<float> scripted_;
};

} // namespace vellumar
