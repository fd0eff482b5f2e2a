/*
 * Turns typed or key-bound lines into unit lists and bindings. TextCommands upper-cases the line,
 * replaces a bound name by its line and passes it to Bind or RunList. RunList resets the game's
 * list request, ReadClauses writes the clauses into it, and ShowList settles unit, cursor and
 * range before handing the list over. A clause that cannot go on throws a Refusal, which is caught
 * further up and spoken. Words may be shortened, so where several keywords fit, the one tested
 * first wins.
 */
#include "reports/text_commands.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "audio/cues.h"
#include "input/key_names.h"
#include "reports/report_text.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kAllTypes = 100;
constexpr int16_t kDefaultRange = 1000;
constexpr int16_t kAnchorCellOnlyFlag = 128;
// Bindings are never removed, and a bound line can bind itself again on every press (its
// copies doubling): past this many, a new binding is refused rather than memory run out.
constexpr size_t kMaxAliases = 1000;

// A keyword matches a word when it begins with it (an empty word matches every keyword).
bool Matches(std::string_view keyword, std::string_view word) {
    // REG fits REGION, but REGIONS does not: a word longer than the keyword is compared with the
    // whole keyword and differs.
    return keyword.substr(0, word.size()) == word;
}

struct Word {
    std::string_view text;
    size_t offset; // where it starts in the line
};

// Cut at every single blank: two blanks give an empty word between them.
std::vector<Word> SplitWords(std::string_view line) {
    std::vector<Word> words;
    size_t start = 0;
    for (;;) {
        const size_t blank = line.find(' ', start);
        words.push_back({line.substr(start, blank - start), start});
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return words;
}

// The value of a word that reads as a decimal number (sign, digits, one point, exponent);
// nullopt otherwise. Values beyond a double's range come back as infinities.
std::optional<double> ReadNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && points == 0)
            ++points;
        else
            break;
    }
    if (digits == 0) return std::nullopt;
    // The line is in upper case by now, so only E and D can mark an exponent: 1.5D3 becomes 1.5E3
    // and gives 1500. A mark without digits, as in 1E, makes the word no number.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'D')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t first = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j == first) return std::nullopt;
        i = j;
    }
    if (i != text.size()) return std::nullopt;
    std::string normal(text);
    for (char& c : normal)
        if (c == 'D') c = 'E';
    // from_chars takes no leading plus, so it is stepped over.
    const char* begin = normal.c_str() + (normal[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, normal.c_str() + normal.size(), value);
    // from_chars leaves `value` alone when out of range, so the exponent's sign decides: 1E-400
    // gives 0 and -1E400 minus infinity.
    if (error == std::errc::result_out_of_range)
        return normal.find("E-") != std::string::npos ? 0.0
                                                      : (normal[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    if (error != std::errc()) return std::nullopt;
    return value;
}

enum class RangeKind { None, Fuel, Bombard, Radar, Attack, Numeric };

// One list line being read.
struct ListLine {
    // `line` and `words` are views into the command line's string, which must outlive this object.
    ListLine(Game& g, TextCommandState& s, std::string_view text, std::vector<Word> w)
        : game(g), state(s), line(text), words(std::move(w)) {}

    Game& game;
    TextCommandState& state;
    std::string_view line;
    std::vector<Word> words;
    size_t next = 1;
    UnitListCriteria saved;
    // Scope, side and type words are read only while this holds; a unit type, LOCATION, ORDER or
    // RANGE ends it.
    bool opening = true;
    int16_t range = kDefaultRange;
    RangeKind rangeKind = RangeKind::None;
    std::optional<CellCoord> location;
    // The unit the range is worked out for: set by LOCATION when the place gives one, otherwise
    // looked for by ShowList.
    int16_t unit = 0;

    bool AtEnd() const { return next >= words.size(); }
    std::string_view Take() { return words[next++].text; }
};

// A refusal: the bump, the reason, and the list request put back.
struct Refusal {
    std::string message;
};

void Refuse(Game& game, const std::string& message) {
    PlayErrorBoop(game);
    game.services.Say(message, 0);
}

std::string_view NeedWord(ListLine& l) {
    if (l.AtEnd()) throw Refusal{"Unexpected end of command"};
    return l.Take();
}

// No key name holds more than two digits in a row (F12, NUMPAD7): such a name is a word.
bool LongDigitRun(std::string_view name) {
    int run = 0;
    for (const char c : name) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run > 2) return true;
    }
    return false;
}

// The binding clause: "ASSIGN" ["TO"] name, nothing after it.
void Bind(ListLine& l, std::string line) {
    std::string_view name = NeedWord(l);
    if (name == "TO") name = NeedWord(l);
    if (!l.AtEnd()) throw Refusal{"Extra text after assignment statement."};
    if (l.state.TextCommandAliases.size() >= kMaxAliases) throw Refusal{"Too many assignments."};
    const ParsedKeyName key = LongDigitRun(name) ? ParsedKeyName{0, -1} : ParseKeyName(name);
    // A key is stored as the number RunBoundCommands looks up: modifiers 2 with key code 75 gives
    // "2075". Another name stays a word to be typed as a command. Bindings of one name pile up
    // rather than replace each other.
    std::string aliasName =
        key.keyCode >= 1 ? std::to_string(key.modifiers * 1000 + key.keyCode) : std::string(name);
    l.state.TextCommandAliases.push_back({std::move(aliasName), std::move(line)});
}

// Returns false to let ReadClauses try the word as a clause keyword. That includes a name fitting
// several types, for which FindUnitType gives -1, and a lone R that fits no type, which is left
// for RANGE.
bool OpeningClause(ListLine& l, std::string_view w) {
    UnitListCriteria& list = l.game.Reports.List;
    if (Matches("REGION", w) && w.size() >= 2) {
        list.ListScope = 2;
    } else if (Matches("CELL", w)) {
        l.game.Options.UnitListFlags =
            static_cast<int16_t>(l.game.Options.UnitListFlags | kAnchorCellOnlyFlag);
    } else if (Matches("FRIENDLY", w) || Matches("FRIENDLIES", w)) {
        list.ListSide = 1;
    } else if (Matches("ENEMY", w) || Matches("ENEMIES", w)) {
        list.ListSide = 2;
    } else if (const int16_t type = FindUnitType(l.game, w); type > 0) {
        list.ListUnitType = type;
        l.opening = false;
    } else {
        return false;
    }
    return true;
}

void LocationClause(ListLine& l) {
    const std::string_view place = NeedWord(l);
    int16_t x = 0, y = 0;
    // FindLocation may also set the unit. Its -2 marks four characters that read as a number but
    // give no cell of the map.
    FindLocation(l.game, place, x, y, l.unit);
    if (x == -2) throw Refusal{"Invalid numeric location"};
    if (x <= 0) throw Refusal{"Invalid location specified"};
    l.location = CellCoord{x, y};
    l.opening = false;
}

void OrderClause(ListLine& l) {
    const std::string_view w = NeedWord(l);
    // A lone D fits both orders and is refused; DI reads as DIRECTION, tested first, and DIS as
    // DISTANCE.
    if (Matches("DIRECTION", w) && w.size() > 1)
        l.game.Reports.List.SortByDirection = -1;
    else if (Matches("DISTANCE", w) && w.size() > 1)
        l.game.Reports.List.SortByDirection = 0;
    else
        throw Refusal{"Bad order given"};
    l.opening = false;
}

void RangeClause(ListLine& l) {
    l.opening = false;
    // RANGE alone means fuel. The next word is only looked at, and used up when it is a number or
    // a range kind: in RANGE WHERE IDLE, WHERE stays for ReadClauses and the range remains fuel.
    l.rangeKind = RangeKind::Fuel;
    if (l.AtEnd()) return;
    const std::string_view w = l.words[l.next].text;
    if (const std::optional<double> number = ReadNumber(w)) {
        // A range beyond 16 bits is held at the nearest 16-bit value.
        l.range = RoundToInt16(*number);
        l.rangeKind = RangeKind::Numeric;
        ++l.next;
        return;
    }
    static constexpr std::pair<std::string_view, RangeKind> kKinds[] = {
        {"BOMBARD", RangeKind::Bombard},
        {"RADAR", RangeKind::Radar},
        {"ATTACK", RangeKind::Attack},
        {"FUEL", RangeKind::Fuel},
    };
    for (const auto& [keyword, kind] : kKinds) {
        if (!Matches(keyword, w)) continue;
        l.rangeKind = kind;
        ++l.next;
        return;
    }
}

void WhereClause(ListLine& l) {
    Game& game = l.game;
    SelectionCondition& c = game.Reports.Condition;
    const int16_t type = game.Reports.List.ListUnitType;
    // The type read so far decides between cities and units; 100 stands for all types, so it is
    // ruled out before the rules are asked.
    c.ConditionKind = type < kAllTypes && game.Rules.Type(type).CityType != 0 ? 2 : 1;
    c.ConditionNumber = -1;
    c.ConditionX = c.ConditionY = 0;
    c.ConditionActive = -1;
    std::string_view w = NeedWord(l);
    if (Matches("NOT", w)) {
        c.ConditionMatching = 0;
        c.AwaitingConditionCell = 0;
        w = NeedWord(l);
    } else {
        c.ConditionMatching = -1;
    }
    if (w == "ON" || w == "IN" || w == "HAS") w = NeedWord(l);
    struct Condition {
        std::string_view word, qualifier;
        int16_t number;
    };
    static constexpr Condition kConditions[] = {
        {"IDLE", "", 0},        {"ROAMING", "", 1},       {"RANDOM", "MOVES", 2},
        {"SENTRY", "", 3},      {"CONVOY", "", 4},        {"DIRECTION", "SET", 5},
        {"MOVES", "LEFT", 6},   {"DAMAGE", "", 7},        {"HOLDING", "UNITS", 8},
        {"WITHIN", "UNITS", 9}, {"PATH", "SET", 10},      {"RADAR", "", 12},
        {"PATROL", "", 13},     {"BOMBARDS", "LEFT", 14}, {"PRODUCING", "LEFT", 15},
    };
    // The first entry that fits wins, so table order settles short forms: RA is RANDOM, RAD is
    // RADAR, PAT is PATH and PATR is PATROL. The qualifier is optional and used up only when it
    // follows.
    for (const Condition& condition : kConditions) {
        if (!Matches(condition.word, w)) continue;
        c.ConditionNumber = condition.number;
        if (!condition.qualifier.empty() && !l.AtEnd() &&
            Matches(condition.qualifier, l.words[l.next].text))
            ++l.next;
        return;
    }
    throw Refusal{"Unknown keyword " + std::string(w)};
}

// The range of the list; refuses when the range kind needs a unit or a capability.
int16_t FinalRange(const ListLine& l) {
    const Game& game = l.game;
    static constexpr std::pair<RangeKind, std::string_view> kWords[] = {
        {RangeKind::Fuel, "fuel"},
        {RangeKind::Bombard, "bombard"},
        {RangeKind::Radar, "radar"},
        {RangeKind::Attack, "attack"},
    };
    if (l.rangeKind == RangeKind::None || l.rangeKind == RangeKind::Numeric) return l.range;
    // The table holds all four kinds that get this far, so a missing unit always throws here and
    // the code below can rely on a valid one.
    if (l.unit <= 0 || !game.Units.IsValidSlot(l.unit)) {
        for (const auto& [kind, word] : kWords)
            if (kind == l.rangeKind)
                throw Refusal{"Unit must be specified if of range type " + std::string(word)};
    }
    const auto& def = game.TypeOf(l.unit);
    switch (l.rangeKind) {
    case RangeKind::Attack: {
        const int16_t moves = UnitMovesLeft(game, l.unit);
        if (moves == 0) throw Refusal{"No moves remaining or no moves allowed for range"};
        return moves;
    }
    case RangeKind::Radar:
        if (def.RadarRange == 0)
            throw Refusal{"No " + game.Rules.General.RadarName + " capabilities"};
        return def.RadarRange;
    case RangeKind::Bombard:
        if (def.MaxRange == 0) throw Refusal{"No bombarding capabilities"};
        return def.MaxRange;
    default:
        if (def.UsesFuel == 0)
            throw Refusal{"When unqualified Range keyword used, unit must use fuel to find range"};
        return UnitFuelLeft(game, l.unit);
    }
}

// Reads the clauses; true when a list is to be shown (false: the line made a binding).
bool ReadClauses(ListLine& l) {
    while (!l.AtEnd()) {
        const Word word = l.words[l.next++];
        const std::string_view w = word.text;
        if (l.opening && OpeningClause(l, w)) continue;
        if (Matches("ASSIGN", w)) {
            // The list is bound instead of shown, without the blank ahead of ASSIGN: in LIST ENEMY
            // ASSIGN F5 the offset is 11, and the first 10 characters, LIST ENEMY, are kept.
            Bind(l, std::string(l.line.substr(0, word.offset - 1)));
            return false;
        }
        if (Matches("LOCATION", w))
            LocationClause(l);
        else if (Matches("ORDER", w))
            OrderClause(l);
        else if (Matches("RANGE", w))
            RangeClause(l);
        else if (Matches("WHERE", w))
            WhereClause(l);
        else
            throw Refusal{"Unknown keyword " + std::string(w)};
    }
    return true;
}

void ShowList(ListLine& l) {
    Game& game = l.game;
    if (l.location) game.MapCursor = *l.location;
    // A unit found by the location clause comes first, then the selected one, then the one shown
    // at the location. Without a location the cursor goes to the unit.
    if (l.unit == 0) l.unit = game.SelectedUnit;
    if (l.unit == 0 && l.location && game.Map.OnMap(l.location->x, l.location->y))
        l.unit = game.Map.At(*l.location).TopUnit;
    if (l.unit > 0 && !l.location && game.Units.IsUnit(l.unit))
        game.MapCursor = game.Units.Position[l.unit];
    const int16_t range = FinalRange(l);
    UnitListCriteria& list = game.Reports.List;
    list.ListAnchor = l.location.value_or(CellCoord{});
    game.Reports.HandOvers.ShowUnitList(game, list.ListUnitType, list.ListScope, list.ListSide,
                                        game.Options.UnitListFlags, -1, range);
}

void RunList(Game& game, TextCommandState& state, std::string_view line, std::vector<Word> words) {
    UnitListCriteria& list = game.Reports.List;
    ListLine l{game, state, line, std::move(words)};
    // The clauses write straight into the game's request, so scope, type and side are saved here
    // and put back after a list, a binding or a refusal alike. ShowList has to run before that, as
    // it reads them from the request.
    l.saved = list;
    list.ListScope = 1;
    list.ListSide = 4;
    list.ListUnitType = kAllTypes;
    list.SortByDirection = 0;
    const auto putBack = [&]() {
        list.ListScope = l.saved.ListScope;
        list.ListUnitType = l.saved.ListUnitType;
        list.ListSide = l.saved.ListSide;
    };
    try {
        if (ReadClauses(l)) ShowList(l);
    } catch (const Refusal& refusal) {
        Refuse(game, refusal.message);
    }
    putBack();
}

} // namespace

void TextCommands(Game& game, TextCommandState& state, std::string_view typed) {
    std::string line = UpperCase(TrimBlanks(typed));
    if (line.empty()) return;
    // The loop goes on with the replaced line, so later bindings can match it in turn: with A
    // bound to B, and after it B bound to LIST, typing A runs LIST; made in the other order, it
    // stops at B.
    for (const TextCommandAlias& alias : state.TextCommandAliases)
        if (alias.Name == line) line = UpperCase(TrimBlanks(alias.Line));
    if (line.empty()) return;
    std::vector<Word> words = SplitWords(line);
    const std::string_view first = words[0].text;
    if (Matches("ASSIGN", first)) {
        ListLine l{game, state, line, std::move(words)};
        try {
            Bind(l, state.LastTextCommand);
        } catch (const Refusal& refusal) {
            Refuse(game, refusal.message);
        }
    } else if (Matches("LIST", first)) {
        RunList(game, state, line, std::move(words));
    }
}

void RunBoundCommands(Game& game, TextCommandState& state, int32_t commandValue) {
    // Bind stored keys as this same decimal text, so the comparison is between strings; every
    // binding of the key runs, oldest first.
    const std::string name = std::to_string(commandValue);
    // A bound line may add bindings: walk a copy, so the new ones wait for the next press.
    const std::vector<TextCommandAlias> snapshot = state.TextCommandAliases;
    for (const TextCommandAlias& alias : snapshot)
        if (alias.Name == name) TextCommands(game, state, alias.Line);
}

void AskTextCommand(Game& game, TextCommandState& state) {
    const std::string answer = game.services.InputBox2("Command?", "", state.LastTextCommand, "");
    // Run before it is stored, because ASSIGN binds LastTextCommand: ASSIGN F5 entered after LIST
    // ENEMY binds LIST ENEMY, not itself.
    TextCommands(game, state, answer);
    state.LastTextCommand = answer;
}

// Tries names, then short names, then plurals, and stops at the first field with a match. Two hits
// in one field give -1 even if one is exact: with types Tank and Tanker, TANK is ambiguous. `name`
// must already be in upper case.
int16_t FindUnitType(const Game& game, std::string_view name) {
    using Field = std::string UnitTypeDefinition::*;
    static constexpr Field kFields[] = {&UnitTypeDefinition::Name, &UnitTypeDefinition::ShortName,
                                        &UnitTypeDefinition::NamePlural};
    for (const Field field : kFields) {
        int16_t found = 0;
        for (int16_t t = 1; t <= game.Rules.UnitTypeCount; ++t) {
            const auto& def = game.Rules.Type(t);
            if (def.ValidUnit == 0 || !Matches(UpperCase(def.*field), name)) continue;
            if (found != 0) return -1;
            found = t;
        }
        if (found != 0) return found;
    }
    return 0;
}

// Looks through the units of every owner; 0 means that none fits, -1 that several do.
int16_t FindUnit(const Game& game, std::string_view name) {
    const UnitTable& units = game.Units;
    int16_t found = 0;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        if (units.UnitType[u] <= 0 || !Matches(UpperCase(units.UnitName[u]), name)) continue;
        if (found != 0) return -1;
        found = u;
    }
    return found;
}

// Answers through `x`: -1 is no such place, -2 a number that gives no cell, and `y` counts only
// when `x` is positive. `unit` changes only for a unit's name, CURRENT and THIS. Unit names are
// tried before the keywords, so a single unit whose name fits HERE is taken instead, while an
// ambiguous name falls through to them.
void FindLocation(const Game& game, std::string_view name, int16_t& x, int16_t& y, int16_t& unit) {
    const CellCoord cursor = game.MapCursor;
    if (const int16_t named = FindUnit(game, name); named > 0) {
        unit = named;
        x = game.Units.Position[named].x, y = game.Units.Position[named].y;
    } else if (Matches("HERE", name)) {
        x = cursor.x, y = cursor.y;
    } else if (Matches("CURRENT", name)) {
        unit = game.SelectedUnit;
        if (!game.Units.IsUnit(unit)) {
            x = -1;
        } else {
            x = game.Units.Position[unit].x, y = game.Units.Position[unit].y;
        }
    } else if (Matches("THIS", name)) {
        unit = game.Map.InGrid(cursor.x, cursor.y) ? game.Map.At(cursor).TopUnit : 0;
        x = cursor.x, y = cursor.y;
    } else if (name.size() == 2 && name[0] == 'M' && name[1] >= '0' && name[1] <= '9') {
        // M0 is slot 1 and M9 slot 10, so slot 0 is not reached from here.
        const size_t slot = static_cast<size_t>(name[1] - '0') + 1;
        const auto& places = game.Places.SavedPlaces;
        x = -1;
        // A stored cell off this map (from another map's game) is no location here.
        if (slot < places.size() && game.Map.OnMap(places[slot].X, places[slot].Y))
            x = places[slot].X, y = places[slot].Y;
    } else if (name.size() == 4 && ReadNumber(name)) {
        // Two characters each: 0512 is column 5, row 12. The halves are checked again because the
        // whole can be a number when they are not: 1E05 has 1E as its column and gives -2.
        const std::optional<double> column = ReadNumber(name.substr(0, 2));
        const std::optional<double> row = ReadNumber(name.substr(2, 2));
        x = -2;
        if (!column || !row) return;
        const int16_t cx = RoundToInt16(*column), cy = RoundToInt16(*row);
        if (cx >= 1 && cx <= game.Map.Width() && cy >= 1 && cy <= game.Map.Height()) x = cx, y = cy;
    } else {
        x = -1;
    }
}

} // namespace vellumar
