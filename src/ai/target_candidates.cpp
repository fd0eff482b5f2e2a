/*
 * Appends one cell to the computer's shared candidate list, or empties the list, and works out the
 * distance when the caller gives none.
 */
#include "ai/target_candidates.h"

namespace vellumar {

void AddTargetCandidate(Game& game, int16_t kind, int16_t unit, int16_t x, int16_t y,
                        int16_t distance, int16_t addend) {
    TargetCandidateList& list = game.Computer.Candidates;
    if (kind == 0) {
        list = TargetCandidateList{};
        return;
    }
    if (list.CandidateCount >= 32767) return;
    const int16_t n = ++list.CandidateCount;
    // The columns grow together so that index n is valid in each; slot 0 stays unused.
    for (auto* column : {&list.CandidateKind, &list.CandidateX, &list.CandidateY,
                         &list.CandidateDistance, &list.CandidateLink})
        column->resize(n + 1, 0);
    list.CandidateKind[n] = kind;
    list.CandidateX[n] = x;
    list.CandidateY[n] = y;
    int d = distance;
    if (d == 0) {
        // An invalid unit measures from the target itself, so its distance is just the addend.
        const CellCoord from =
            game.Units.IsValidSlot(unit) ? game.Units.Position[unit] : CellCoord{x, y};
        d = CellDistance(from.x, from.y, x, y) + addend;
    }
    // The sum is made in int and clamped before narrowing: 5 cells with addend -8 is stored as 0.
    list.CandidateDistance[n] = static_cast<int16_t>(d < 0 ? 0 : d > 32767 ? 32767 : d);
}

} // namespace vellumar
