// Attack tables inside a unit block: how the unit's type treats each target type.
#include <array>

#include "unitdefs/compile_state.h"
#include "world/attack_flags.h"

namespace vellumar {

namespace {

// What the attacking type itself must have for a keyword to be accepted: Moves asks for a nonzero
// Moves value, Bombards for a nonzero MaxBombards, None for nothing.
enum class Need { None, Moves, Bombards };

struct AttackKeyword {
    std::string_view word;
    int16_t bit;
    Need need;
};

// DONOTHING carries no bit. Its entry is here so that the word is recognised, and a target given
// only this word is stored with flags 0.
constexpr std::array<AttackKeyword, 16> kAttackKeywords = {{
    {"ATTACKCLOSE", kAttackClose, Need::Moves},
    {"ATTACKEVENWHENDAMAGED", kAttackEvenWhenDamaged, Need::None},
    {"MoveToAtTack", kMoveToAttack, Need::Moves},
    {"EVADECLOSE", kEvadeClose, Need::Moves},
    {"EVADEFAR", kEvadeFar, Need::None},
    {"ATTACKIMPOSSIBLE", kAttackImpossible, Need::None},
    {"DESTROYED", kAttackDestroyed, Need::None},
    {"AttackPriority1", kAttackPriority1, Need::Moves},
    {"AttackPriority2", kAttackPriority2, Need::Moves},
    {"AttackPriority3", kAttackPriority3, Need::Moves},
    {"BombardPriority1", kBombardPriority1, Need::Bombards},
    {"BombardPriority2", kBombardPriority2, Need::Bombards},
    {"BombardPriority3", kBombardPriority3, Need::Bombards},
    {"NOBOMBARD", kNoBombard, Need::None},
    {"AutoAttack", kAutoAttack, Need::None},
    {"DONOTHING", 0, Need::None},
}};

// The first parameter names the target, and each later one is a keyword whose bit is ORed into a
// single value. That value is stored for the pair of current unit and target, and a second tag for
// the same pair starts again from 0 instead of adding to the first.
void HandleUnitAttacked(CompileState& state) {
    const Tag& tag = state.tag;
    if (!state.InAttackTable) {
        state.Fail("UnitAttacked command only valid within AttackTable command.");
        return;
    }
    const int16_t target = state.FindUnit(tag.Param(1));
    if (target == 0) {
        state.Fail("Other unit " + tag.Param(1) + " is invalid");
        return;
    }
    // Moves and MaxBombards are read as they stand when this tag is reached, so values that later
    // tags give the unit do not count here.
    const auto& attacker = state.rules.UnitTypes[state.CurrentUnit];
    int flags = 0;
    std::string needError;
    for (int i = 2; i <= tag.count; ++i) {
        const AttackKeyword* keyword = nullptr;
        for (const auto& k : kAttackKeywords)
            if (SameText(tag.Param(i), k.word)) keyword = &k;
        if (keyword == nullptr) {
            state.Fail("invalid UnitAttacked command argument (" + tag.Param(i) + ")");
            return;
        }
        flags |= keyword->bit;
        if (keyword->need == Need::Moves && attacker.Moves == 0)
            needError = "Specifying an attack for unit where no attack is possible";
        if (keyword->need == Need::Bombards && attacker.MaxBombards == 0)
            needError = "Specifying a bombard when none is allowed";
    }
    state.rules.Attacks.Set(state.CurrentUnit, target, static_cast<int16_t>(flags));
    // The need error waits until the whole tag has been read, so an unknown keyword further on is
    // reported in its place. When several needs fail, the last message stands.
    if (!needError.empty()) state.Fail(needError);
}

} // namespace

bool IsAttackTableTag(std::string_view name) {
    return SameText(name, "AttackTable") || SameText(name, "/AttackTable") ||
           SameText(name, "UnitAttacked");
}

// The open or closed state lives in InAttackTable, which CloseUnit also reads to refuse a unit
// whose table is still open. The last branch needs no name test, because DispatchPass2Tag sends
// only the names IsAttackTableTag accepts.
void HandleAttackTableTag(CompileState& state) {
    const std::string& name = state.tag.Name();
    if (SameText(name, "AttackTable")) {
        if (state.InAttackTable)
            state.Fail("Unit not started or attack table already started");
        else
            state.InAttackTable = true;
    } else if (SameText(name, "/AttackTable")) {
        if (!state.InAttackTable)
            state.Fail("Starting Attack Table command not found.");
        else
            state.InAttackTable = false;
    } else {
        HandleUnitAttacked(state);
    }
}

} // namespace vellumar
