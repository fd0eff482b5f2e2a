// Finding a unit type's block in a unit-definition text, as the editors that rewrite a
// block find it: the first "<Unit=n>" tag (any case, "=" right after the word) whose
// number is the type's, and the first closing tag after it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumar::toolbox {

struct UnitBlock {
    size_t open = 0;                  // the "<" of the opening tag
    size_t tagEnd = 0;                // the ">" of the opening tag
    size_t close = std::string::npos; // the "<" of the closing "</UNIT"; npos when missing
};

// The block of `type` in `text`; nullopt when no opening tag carries its number.
std::optional<UnitBlock> FindUnitBlock(std::string_view text, int type);

// Where the block's attack table begins ("<AttackTable", any case) between the opening
// tag and the closing tag; npos when it has none.
size_t FindAttackTable(std::string_view text, const UnitBlock& block);

} // namespace vellumar::toolbox
