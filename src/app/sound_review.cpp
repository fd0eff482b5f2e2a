/*
 * One fixed table drives the whole review: its row order gives the list's lines, and the list's
 * current index leads back to the row whose sound is played. SoundReview fills the shared select
 * list, and PlaySoundReviewItem then works from that list's Current. ReviewSoundId in the same
 * list model remembers the last sound between calls, so that it can be stopped.
 */
#include "app/sound_review.h"

#include <array>
#include <optional>
#include <string_view>

#include "dialogs/select_list.h"

namespace vellumar {
namespace {

struct ReviewLine {
    std::string_view Text;
    bool NamesCity;                // the text is followed by the rule set's word for a city
    std::optional<SoundRole> Role; // none: the fixed file
    std::string_view File;
    int Volume;
};

// A further row needs the size raised too; a row taken out with the size unchanged would leave an
// empty line at the end.
constexpr std::array<ReviewLine, 12> kReviewLines = {{
    {"Enemy next to current unit", false, SoundRole::EnemyNearSound, "", -600},
    {"This unit is damaged", false, SoundRole::DamagedSound, "", -600},
    {"There are other units within this unit or ", true, SoundRole::UnitsWithinSound, "", -600},
    {"This unit is within another unit or ", true, SoundRole::WithinUnitSound, "", -600},
    {"This unit has actions left ", false, SoundRole::MovesLeftSound, "", -600},
    {"Sound of unit moving", false, SoundRole::UnitMoveSound, "", -600},
    {"Successful Operation", false, SoundRole::SuccessfulOperation, "", -400},
    {"Next turn", false, SoundRole::EndOfTurnSound, "", -400},
    {"This unit has a text note attached", false, SoundRole::UnitNoteSound, "", -699},
    {"Sound indicates an enemy unit", false, SoundRole::EnemySound, "", -600},
    {"Error sound", false, std::nullopt, "error.wav", -600},
    {"List Exit", false, SoundRole::MenuCloseSound, "", -600},
}};

// A row without a role must be caught first, as there is then no index into the rule set's table.
std::string_view SoundOf(const Game& game, const ReviewLine& line) {
    if (!line.Role) return line.File;
    return game.Rules.General.SoundRoleTable[static_cast<size_t>(*line.Role)];
}

} // namespace

std::vector<std::string> SoundReviewLines(const Game& game) {
    std::vector<std::string> texts;
    for (const ReviewLine& line : kReviewLines)
        texts.push_back(std::string(line.Text) +
                        (line.NamesCity ? game.Rules.General.CityName : std::string()));
    return texts;
}

void SoundReview(Game& game) {
    // Forgets the sound of an earlier review, so the first cue played here does not try to stop
    // it.
    SelectListOf(game).ReviewSoundId = 0;
    std::vector<SelectListRow> rows;
    for (std::string& text : SoundReviewLines(game))
        rows.push_back({std::move(text), 0, false});
    ShowSelectListRows(game, kListSoundReview, std::move(rows), 0);
}

void PlaySoundReviewItem(Game& game) {
    SelectListModel& s = SelectListOf(game);
    // An index outside the table returns before anything is stopped, so a sound already playing
    // goes on.
    if (s.Current < 0 || s.Current >= static_cast<int>(kReviewLines.size())) return;
    if (s.ReviewSoundId > 0) game.services.StopPlay(s.ReviewSoundId);
    const ReviewLine& line = kReviewLines[static_cast<size_t>(s.Current)];
    s.ReviewSoundId = game.services.PlaySound(SoundOf(game, line), line.Volume, -1, 0, 0, 0);
}

} // namespace vellumar
