// The bits of a unit's 32-bit Status word: its standing order and the marks that are not
// orders. A bit is only ever tested, set and cleared through these masks.
#pragma once

#include <cstdint>

namespace vellumar {

enum UnitStatusFlags : int32_t {
    HeadingEast = 0x1,
    HeadingNorth = 0x2,
    HeadingWest = 0x4,
    HeadingSouth = 0x8,
    FirstBuildPending = 0x10,
    OnSentry = 0x20,
    Roaming = 0x40,
    RoamingAircraft = 0x80,
    AwakeHold = 0x100,
    FlightPathSet = 0x200,
    NewUnit = 0x400,
    NamePending = 0x800,
    PathSet = 0x1000,
    TransportMarkA = 0x2000, // computer transports only
    TransportMarkB = 0x4000, // computer transports only
    Following = 0x8000,
    DirectPath = 0x10000,
    Patrolling = 0x20000,
    ProduceWithRadar = 0x40000,
    BombardSelected = 0x80000,
    NoSightingWake = 0x200000,
    RandomMoveOrder = 0x400000,
    TimedSentry = 0x1000000,
    RandomAircraft = 0x2000000,
    RadarFitted = 0x4000000,
};

constexpr int32_t kHeadingBits = HeadingEast | HeadingNorth | HeadingWest | HeadingSouth;

// The order bits dropped together when a unit gets a new order or is woken.
constexpr int32_t StandingOrderMask = kHeadingBits | OnSentry | Roaming | RoamingAircraft |
                                      FlightPathSet | PathSet | Following | DirectPath |
                                      Patrolling | RandomMoveOrder | TimedSentry | RandomAircraft;
static_assert(StandingOrderMask == 0x034392EF);

// A unit with none of these has no order for the movement tick to run.
constexpr int32_t kTickOrderMask =
    kHeadingBits | OnSentry | Roaming | PathSet | Following | Patrolling | RandomMoveOrder;
static_assert(kTickOrderMask == 0x0042906F);

// A unit with any of these counts as under orders in the move queue.
constexpr int32_t kQueueOrderMask = kHeadingBits | OnSentry | Roaming | PathSet | Patrolling;
static_assert(kQueueOrderMask == 0x0002106F);

// The memory of a roaming or random order kept while an aircraft refuels.
constexpr int32_t kAircraftOrderMemory = RoamingAircraft | RandomAircraft;
static_assert(kAircraftOrderMemory == 0x02000080);

// The roaming and random orders themselves.
constexpr int32_t kRoamOrRandomMask = Roaming | RandomMoveOrder;
static_assert(kRoamOrRandomMask == 0x00400040);

constexpr bool HasStatus(int32_t status, int32_t mask) {
    return (status & mask) != 0;
}

// The heading step of a status word: +1 x east, -1 x west, +1 y north, -1 y south;
// opposite bits cancel.
struct HeadingStep {
    int16_t dx = 0;
    int16_t dy = 0;
};
constexpr HeadingStep HeadingOf(int32_t status) {
    HeadingStep step;
    if (status & HeadingEast) ++step.dx;
    if (status & HeadingWest) --step.dx;
    if (status & HeadingNorth) ++step.dy;
    if (status & HeadingSouth) --step.dy;
    return step;
}

} // namespace vellumar
