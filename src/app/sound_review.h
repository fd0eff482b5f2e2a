// The sound review: the game's twelve cues as lines of the select list, each played at
// the volume the game plays it at, so that the player learns what each sound means.
#pragma once

#include <string>
#include <vector>

#include "world/game.h"

namespace vellumar {

// The lines' texts in their order; three of them name the rule set's word for a city.
std::vector<std::string> SoundReviewLines(const Game& game);

// Fills the select list with the review's lines and speaks the first one.
void SoundReview(Game& game);

// Plays the cue of the current line (the sound its role has in the rule set in use), after
// stopping the one played before. Nothing happens without a current line.
void PlaySoundReviewItem(Game& game);

} // namespace vellumar
