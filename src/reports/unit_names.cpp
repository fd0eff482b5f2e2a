/*
 * Builds short pieces of text for reports: unit names, positions, carrier contents and the caret's
 * line of a message. UnitDisplayName settles typed names and free installations first, then joins
 * the results of OwnerPart and NamePart. The functions return strings and speak nothing
 * themselves. DescribeUnitContents takes a mutable game because its counts pass through the shared
 * TypeCounters table.
 */
#include "reports/unit_names.h"

#include <algorithm>
#include <cctype>

#include "movement/status_flags.h"
#include "reports/report_text.h"
#include "world/cell_occupants.h"

namespace vellumar {

namespace {

// An index that IsPlayerIndex rejects falls back to entry 0, so a bad owner or viewer still yields
// a record.
const PlayerRecord& PlayerOrNobody(const Game& game, int player) {
    return game.Players[IsPlayerIndex(player) ? player : 0];
}

std::string OwnerPart(const Game& game, int16_t owner, int16_t mode, int16_t viewer) {
    if (owner == viewer) {
        if (mode == NameModeList) return {};
        // The joiner brings the blank: a blank here would double it.
        if (viewer != 1 && game.MapBuilderMode != 0) return PlayerOrNobody(game, owner).PlayerName;
        return "Your";
    }
    // For another owner, a computer viewer or a built-map game gets the bare name; otherwise "'s"
    // is added.
    const std::string& name = PlayerOrNobody(game, owner).PlayerName;
    if (PlayerOrNobody(game, viewer).IsComputer != 0 || game.BuiltMapGame != 0) return name;
    return name + "'s";
}

std::string NamePart(const Game& game, int16_t unit, const UnitTypeDefinition& type,
                     int16_t type_number, int16_t keepInstallationName) {
    const std::string& name = game.Units.UnitName[unit];
    const bool named = ContainsNoCase(name, type.Name);
    if (type.CityType != 0) {
        if (!named && keepInstallationName == 0) return type.Name + " " + name;
        return name;
    }
    if (!named) return type.Name + " " + name;
    // Reached only when the name already contains the type name. The range test must come before
    // the TypeCounters lookup; with naming method 4, "Tank" with serial 7 becomes "Tank 7".
    if (type_number >= 0 && type_number <= kMaxUnitTypes &&
        game.TypeCounters[type_number].NamingMethod == 4)
        return name + " " + std::to_string(game.Units.SerialNumber[unit]);
    return name;
}

} // namespace

std::string UnitDisplayName(const Game& game, int16_t subject, int16_t unitType, int16_t mode,
                            int16_t viewer, int16_t keepInstallationName) {
    if (viewer < 0) viewer = game.LocalPlayer;
    const bool typeOnly = mode == NameModeType;
    if (!typeOnly && !game.Units.IsValidSlot(subject)) return {};
    const int16_t owner = typeOnly ? subject : game.Units.Owner[subject];
    const int16_t typeNumber = typeOnly ? unitType : game.Units.UnitType[subject];
    const UnitTypeDefinition& type = game.Rules.Type(typeNumber);

    // This comes before the owner part, so a typed name gets neither "Your" nor "new". Just the
    // leading quote is cut off.
    if (!typeOnly) {
        const std::string& name = game.Units.UnitName[subject];
        if (!name.empty() && name.front() == '"') return name.substr(1);
    }
    const std::string owner_part = OwnerPart(game, owner, mode, viewer);
    if (owner == 0 && type.CityType != 0)
        return typeOnly ? type.Name : "Free " + game.Units.UnitName[subject];

    const std::string name_part =
        typeOnly ? type.Name : NamePart(game, subject, type, typeNumber, keepInstallationName);
    if (name_part.empty()) return owner_part;
    // In mode 3 the subject is an owner, not a unit slot, so Status must not be read. With an
    // empty owner part the result begins with the joining blank.
    const bool isNew = !typeOnly && HasStatus(game.Units.Status[subject], NewUnit);
    return owner_part + (isNew ? " new " : " ") + name_part;
}

std::string FormatAtCoordinates(CellCoord position, int16_t x, int16_t y) {
    if (x == -1) {
        x = position.x;
        y = position.y;
    }
    return " at " + std::to_string(x) + ", " + std::to_string(y);
}

std::string CapitalizeFirst(std::string_view text) {
    if (text.size() < 2) return {};
    std::string result(text);
    result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

std::string DescribeUnitContents(Game& game, int16_t unit) {
    // Must run first: the counts read below come from TypeCounters, where entry 0 decides whether
    // anything is held.
    ComputeCarrierLoad(game, unit, 0);
    if (game.TypeCounters[0].CarriedCount <= 0) return {};
    std::string text = " Contains ";
    const int lastType = std::min<int>(game.Rules.UnitTypeCount, kMaxUnitTypes);
    for (int type = 1; type <= lastType; ++type) {
        const int16_t count = game.TypeCounters[type].CarriedCount;
        if (count > 0)
            text += " " + std::to_string(count) + " " + game.Rules.UnitTypes[type].NamePlural;
    }
    return text;
}

std::optional<std::string> GetMessageLineAtCaret(std::string_view text, int32_t position) {
    if (position < 0) return std::nullopt;
    const auto length = static_cast<int64_t>(text.size());
    if (length == 0) return std::string();
    // 1-based character positions, as the message box counts them.
    const auto at = [&](int64_t i) { return static_cast<unsigned char>(text[i - 1]); };
    int64_t s = position;
    if (s > length) {
        if (at(length) < 32) return std::string(); // the caret sits after the last break
        s = length;
    }
    // Steps back to the character before the caret, then on to the previous '\n'. In "ab\r\ncd"
    // position 5 gives s = 4 and e = 7, so the substring takes 2 characters from offset 4: "cd".
    if (s > 0) --s;
    while (s > 0 && at(s) != '\n')
        --s;
    int64_t e = s + 1;
    while (e <= length && at(e) != '\n' && at(e) != '\r')
        ++e;
    e = std::min(e, length + 1);
    return std::string(text.substr(static_cast<size_t>(s), static_cast<size_t>(e - s - 1)));
}

} // namespace vellumar
