// The move queue: the local player's units in the order the movement tick and the player
// work through them, and the two operations that bring one unit to the front or send it
// to the back.
#pragma once

#include <cstdint>
#include <vector>

namespace vellumar {

struct Game;

struct MoveQueueState {
    std::vector<int16_t> MoveQueue{0}; // entries 1..MoveQueueCount; entry 0 unused
    int16_t MoveQueueCount = -1;       // -1 stale (rebuild before use), 0 built and empty
    int32_t DeferCount = 0;            // QueueUnitLast calls that found their unit
};

// Rebuilds the queue for the LocalPlayer: his non-city units with moves or shots left, by
// urgency (next to another player's unit or under orders first, then bombard chances,
// units within a period's reach, aircraft, idle units last); within a category a longer
// BuildTime and then a lower SectorCode first; equal keys keep ascending unit order. With
// no such unit only MoveQueueCount (0) changes. Each candidate meets only the other units
// beside it or seen within reach of it or of them.
void BuildMoveQueue(Game& game);

// The sort key of one candidate: the category digit, 99 - BuildTime and SectorCode + 100
// written one after the other, read as a number up to the first character that is not a
// digit (so a negative middle part leaves the digit alone); clamped to 32 bits.
int32_t MoveQueueKey(int16_t category, int16_t buildTime, int16_t sectorCode);

// Brings the unit to the front. The unit when it is (now) first; 0, touching nothing, when
// it has neither moves nor bombardments left; -1 when the queue is empty, stale or lacks it.
int16_t QueueUnitFirst(Game& game, int16_t unit);

// Sends the unit to the back. The unit when it was moved; 0 when it already was last, and
// after a reset (unit 0 or below resets DeferCount); -1 when the queue is empty, stale or
// lacks it; -2 once DeferCount has passed ten times the queue's count.
int16_t QueueUnitLast(Game& game, int16_t unit);

} // namespace vellumar
