// Every sound the game names, each with its recipe: short cues a player learns by ear
// (distinct in pitch, rhythm and timbre), the game's event sounds, the intro and the theme.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "soundgen/soundgen_synth.h"

namespace vellumar::soundgen {

struct SoundRecipe {
    std::string_view name; // the file name as the game spells it
    double seconds;
    std::function<void(Track&)> build;
};

// The WAV sounds, in the order they are written: the game's own cues and events, then the
// sounds of combat.
const std::vector<SoundRecipe>& SoundRecipes();

// The sounds of the default rule set's units and the combat stingers of its general roles.
const std::vector<SoundRecipe>& CombatSoundRecipes();

// The theme music: a short piece for two channels (left, right).
void BuildTheme(Track& left, Track& right);
inline constexpr std::string_view kThemeName = "VlrTheme.mp3";
inline constexpr double kThemeSeconds = 38.4;

} // namespace vellumar::soundgen
