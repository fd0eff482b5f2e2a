// The menu of what a producer can make, and the short names of production codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumar {

struct Game;

// How a production menu ended.
enum class ProductionMenuOutcome {
    Chosen, // a line was chosen (its code may still be 0 when it named nothing known)
    Closed, // the list was closed without a choice
    Empty,  // nothing could be offered: no list was shown, the error sound played
};

struct ProductionMenuChoice {
    int16_t code = 0;
    ProductionMenuOutcome outcome = ProductionMenuOutcome::Empty;
};

// Offers, under the prompt, what the producer may make on its cell (unit 0: every unit
// type the player may use) and turns the chosen line into a production code: a unit type,
// a works code, kRemoveMineField, kCancelProduction, or 0 when nothing was chosen. An
// empty menu plays the error sound and shows nothing. A flow that must have its answer
// passes "null" as the low-priority default: the list is then always put to the player.
ProductionMenuChoice OfferProductionMenu(Game& game, int16_t player, std::string_view prompt,
                                         int16_t unit, std::string_view lowPriorityDefault = "");
int16_t ProductionMenu(Game& game, int16_t player, std::string_view prompt, int16_t unit);

// The short name of what a code makes: a unit type's ShortName, a terrain's name, the
// rule set's words for land and water, "Mine Field"; empty for 0 and codes -4 to -10.
std::string ProductionItemName(const Game& game, int32_t code);

} // namespace vellumar
