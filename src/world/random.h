// The game's one source of chance: seeded, so a game, a test or a replay repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace vellumar {

class Random {
  public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }

    // Uniform in [0, 1), in single precision with 24 significant bits.
    float Rnd() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

  private:
    std::mt19937 engine_;
};

} // namespace vellumar
