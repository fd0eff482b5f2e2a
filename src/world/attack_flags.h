// The bits of an AttackTable word: how an attacking unit type treats a target type. The
// rule-set compiler sets them from their keywords; combat, movement and the computer
// player read them.
#pragma once

#include <cstdint>

namespace vellumar {

enum AttackFlags : int16_t {
    kAttackClose = 0x1,           // ATTACKCLOSE
    kAttackEvenWhenDamaged = 0x2, // ATTACKEVENWHENDAMAGED
    kMoveToAttack = 0x4,          // MoveToAtTack
    kEvadeClose = 0x8,            // EVADECLOSE
    kEvadeFar = 0x10,             // EVADEFAR
    kAttackImpossible = 0x20,     // ATTACKIMPOSSIBLE
    kAttackDestroyed = 0x40,      // DESTROYED
    kAttackPriority1 = 0x80,
    kAttackPriority2 = 0x100,
    kAttackPriority3 = 0x200,
    kBombardPriority1 = 0x400,
    kBombardPriority2 = 0x800,
    kBombardPriority3 = 0x1000,
    kNoBombard = 0x2000, // NOBOMBARD
    kAutoAttack = 0x4000,
};

} // namespace vellumar
