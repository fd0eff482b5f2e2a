// The attack table flags the computer player's reflexes read (besides those of the combat
// routine's own list).
#pragma once

#include <cstdint>

#include "world/attack_flags.h"

namespace vellumar {

enum AiAttackFlags : int16_t {
    kAiAttackClose = kAttackClose,
    kAiAttackEvenWhenDamaged = kAttackEvenWhenDamaged,
    kAiMoveToAttack = kMoveToAttack,
    kAiEvadeClose = kEvadeClose,
    kAiEvadeFar = kEvadeFar,
};

constexpr int16_t kBehaviourSubmarineLike = 5;
constexpr int16_t kBehaviourTransportLike = 6;

// 1..3 for the first of three priority flags the word holds, else 4.
inline int16_t PriorityOf(int16_t flags, int16_t first, int16_t second, int16_t third) {
    if (flags & first) return 1;
    if (flags & second) return 2;
    return (flags & third) ? 3 : 4;
}

} // namespace vellumar
