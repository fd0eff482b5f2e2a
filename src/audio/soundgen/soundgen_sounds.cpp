/*
 * Describes the general game sounds as recipes and composes the theme tune. A recipe is a file
 * name, a length in seconds and a function that layers tones, noise, chords and drums onto a Track
 * of that length, at times counted from its start. SoundRecipes joins this list with the combat
 * recipes once and hands out the same list afterwards; the staging program walks it, builds a
 * track per entry and writes it under the recipe's name. BuildTheme stands apart from the list and
 * fills two tracks, left and right, in one pass over the bars.
 */
#include "soundgen/soundgen_sounds.h"

namespace vellumar::soundgen {
namespace {

// Semitones from A4 of the notes the recipes use.
constexpr int A3 = -12, C4 = -9, D4 = -7, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5,
              E5 = 7, F5 = 8, G5 = 10, A5 = 12, C6 = 15, E6 = 19, G6 = 22, A6 = 24;

// `dark` divides the starting pitches while the final ones stay fixed: 1.0 starts the noise at
// 2500 and the boom at 90, 1.6 at about 1563 and 56. It must be above 0, and beyond about 2.57 the
// boom would start below 35 and rise instead of fall. The first noise lasts as long as the track,
// so the caller sets the length of the explosion through the Track it passes.
void Explosion(Track& t, double dark) {
    t.Noise(0, t.Seconds(), 2500 / dark, 120, 0.6, 1.0, 0.003, 0.25);
    t.Tone(0, 0.6, 90 / dark, 35, Wave::Sine, 0.9, 0.002, 0.2);
    t.Noise(0.05, 0.4, 600, 200, 0.8, 0.4, 0.01, 0.15);
}

const std::vector<SoundRecipe> kRecipes = {
    // Refusals and bumps: low, buzzy, falling.
    {"error.wav", 0.32,
     [](Track& t) {
         t.Tone(0, 0.13, Note(E4), Note(E4), Wave::Square, 0.5, 0.005, 0.2);
         // The factor 0.97 lets the second note sag by 3 percent, about half a semitone, while it
         // sounds.
         t.Tone(0.14, 0.17, Note(C4), Note(C4) * 0.97, Wave::Square, 0.5, 0.005, 0.2);
     }},
    {"boop2.wav", 0.14, [](Track& t) { t.Tone(0, 0.13, 200, 140, Wave::Sine, 0.8, 0.004, 0.08); }},
    // Success: bright, rising, two notes.
    {"operation.wav", 0.2,
     [](Track& t) {
         // The second note lies five semitones higher and enters at 0.07, before the first ends at
         // 0.09, so the two join without a gap.
         t.Tone(0, 0.09, Note(E6), Note(E6), Wave::Sine, 0.6, 0.003, 0.05);
         t.Tone(0.07, 0.13, Note(A6), Note(A6), Wave::Sine, 0.6, 0.003, 0.06);
     }},
    // Focus cues: each its own timbre, register and shape; all short.
    {"movesleft.wav", 0.06,
     [](Track& t) {
         t.Tone(0, 0.055, Note(E6), Note(E6), Wave::Triangle, 0.7, 0.001, 0.02);
         t.Noise(0, 0.02, 3000, 3000, 2, 0.3, 0.001, 0.005);
     }},
    {"withinunit.wav", 0.2, [](Track& t) { t.Noise(0, 0.19, 400, 900, 3, 1.0, 0.02, 0.1); }},
    {"UnitsWithin.wav", 0.2,
     [](Track& t) {
         // Steps of four semitones give 3, 7 and 11, that is C5, E5 and the G sharp above. A note
         // starts every 0.055 seconds and lasts 0.06, so neighbours overlap slightly.
         for (int i = 0; i < 3; ++i)
             t.Tone(i * 0.055, 0.06, Note(C5 + 4 * i), Note(C5 + 4 * i), Wave::Triangle, 0.6, 0.002,
                    0.03);
     }},
    {"damaged.wav", 0.22,
     [](Track& t) {
         t.Tone(0, 0.21, 500, 180, Wave::Saw, 0.5, 0.003, 0.1);
         t.Noise(0, 0.21, 1200, 400, 0.8, 0.4, 0.003, 0.08);
     }},
    {"note.wav", 0.25,
     [](Track& t) {
         t.Tone(0, 0.24, Note(G5), Note(G5), Wave::Sine, 0.6, 0.002, 0.08);
         // Two octaves above the note and with a quarter of its decay time, this layer colours
         // only the start.
         t.Tone(0, 0.24, Note(G5) * 4, Note(G5) * 4, Wave::Sine, 0.15, 0.002, 0.02);
     }},
    // Enemies: tense and low.
    {"enemy.wav", 0.28,
     [](Track& t) {
         // The two pitches lie 9 Hz apart, so their fundamentals beat nine times a second, a
         // little over two beats in this length.
         t.Tone(0, 0.27, 150, 150, Wave::Saw, 0.5, 0.005, 0.3);
         t.Tone(0, 0.27, 159, 159, Wave::Saw, 0.5, 0.005, 0.3); // a beating, uneasy pair
     }},
    {"near.wav", 0.26,
     [](Track& t) {
         t.Tone(0, 0.1, Note(A3), Note(A3), Wave::Square, 0.6, 0.003, 0.08);
         t.Tone(0.12, 0.13, Note(A3 + 1), Note(A3 + 1), Wave::Square, 0.6, 0.003, 0.08);
     }},
    {"radar.wav", 0.7,
     [](Track& t) {
         t.Tone(0, 0.6, 1250, 1200, Wave::Sine, 0.7, 0.002, 0.12);
         t.Echo(0.18, 0.35, 2);
     }},
    // Movement and the turn.
    {"click.wav", 0.04,
     [](Track& t) {
         t.Noise(0, 0.03, 2500, 1500, 1.5, 1.0, 0.0005, 0.008);
         t.Tone(0, 0.02, 1800, 1200, Wave::Sine, 0.3, 0.0005, 0.006);
     }},
    {"automove.wav", 0.45, [](Track& t) { t.Noise(0, 0.44, 300, 2500, 2, 1.0, 0.2, 0.3); }},
    {"move.wav", 1.2, // loops while a period ends: two soft bells, silent at both ends
     [](Track& t) {
         // The bells span 0.02 to 1.18 of 1.2 seconds, which leaves 0.02 of silence at both ends
         // so that the loop does not click. The layer at 2.76 times the pitch is no whole
         // multiple, which gives the metallic ring.
         t.Tone(0.02, 0.55, Note(C5), Note(C5), Wave::Sine, 0.5, 0.005, 0.2);
         t.Tone(0.02, 0.55, Note(C5) * 2.76, Note(C5) * 2.76, Wave::Sine, 0.12, 0.005, 0.08);
         t.Tone(0.6, 0.58, Note(G4), Note(G4), Wave::Sine, 0.5, 0.005, 0.2);
         t.Tone(0.6, 0.58, Note(G4) * 2.76, Note(G4) * 2.76, Wave::Sine, 0.12, 0.005, 0.08);
     }},
    {"Tick.Wav", 1.0, // restarted whenever it ends: one tick a second
     [](Track& t) {
         // The tick is over after 0.03 seconds; the silence that follows sets the pace, so a
         // shorter recipe length would make it tick faster.
         t.Noise(0, 0.03, 4000, 3000, 3, 0.8, 0.0005, 0.006);
         t.Tone(0, 0.03, 2600, 2600, Wave::Sine, 0.3, 0.0005, 0.008);
     }},
    // Menus and lists.
    {"MenuClose.wav", 0.16,
     [](Track& t) {
         t.Tone(0, 0.07, Note(A5), Note(A5), Wave::Triangle, 0.5, 0.002, 0.04);
         t.Tone(0.06, 0.09, Note(E5), Note(E5), Wave::Triangle, 0.5, 0.002, 0.05);
     }},
    {"listloop.wav", 2.4, // a quiet pad that loops without a seam
     [](Track& t) {
         // The chords run from 0.01 to 1.19 and from 1.21 to 2.39. The pause between them is 0.02,
         // and so is the one across the loop point, 0.01 at the end plus 0.01 at the start; a
         // change to one time must keep these equal.
         t.Chord(0.01, 1.18, {Note(A3), Note(C4), Note(E4)}, 0.5, 0.3);
         t.Chord(1.21, 1.18, {Note(F4 - 12), Note(A3), Note(C4)}, 0.5, 0.3);
     }},
    {"VLRKey.wav", 0.09,
     [](Track& t) { t.Tone(0, 0.08, Note(D4), Note(D5), Wave::Triangle, 0.6, 0.002, 0.05); }},
    // Every key press: a soft, dry knock that stays out of the way of speech.
    {"key_click.wav", 0.035,
     [](Track& t) {
         t.Tone(0, 0.03, 950, 850, Wave::Sine, 0.6, 0.0005, 0.007);
         t.Noise(0, 0.012, 1800, 1800, 2, 0.25, 0.0005, 0.003);
     }},
    // Messages.
    {"Chat.wav", 0.22,
     [](Track& t) {
         t.Tone(0, 0.09, Note(C6), Note(C6), Wave::Sine, 0.5, 0.002, 0.04);
         t.Tone(0.08, 0.13, Note(G6), Note(G6), Wave::Sine, 0.5, 0.002, 0.05);
     }},
    {"message.wav", 0.5,
     [](Track& t) {
         const int notes[] = {C5, E5, A5};
         // Each length shrinks by the delay of its start, so all three notes ring on and end
         // together at 0.5.
         for (int i = 0; i < 3; ++i)
             t.Pluck(i * 0.12, 0.5 - i * 0.12, Note(notes[i]), 0.6);
     }},
    {"screenQuery.wav", 0.55,
     [](Track& t) {
         t.Tone(0, 0.2, Note(E5), Note(E5), Wave::Sine, 0.6, 0.005, 0.15);
         // The last note glides up from A5 to C6, like the rising voice of a question.
         t.Tone(0.22, 0.32, Note(A5), Note(C6), Wave::Sine, 0.6, 0.005, 0.2);
     }},
    // The game's end.
    {"wongame.wav", 2.2,
     [](Track& t) {
         const int notes[] = {C5, E5, G5, C6};
         // Four steps of 0.15 bring the run to 0.6, just where the chord and the kick come in.
         for (int i = 0; i < 4; ++i)
             t.Tone(i * 0.15, 0.3, Note(notes[i]), Note(notes[i]), Wave::Square, 0.4, 0.005, 0.15);
         t.Chord(0.6, 1.6, {Note(C5), Note(E5), Note(G5), Note(C6)}, 0.9, 0.01);
         t.Kick(0.6, 0.6);
     }},
    {"lostgame.wav", 2.4,
     [](Track& t) {
         const int notes[] = {E5, D5, C5, B4 - 1};
         // The notes fall by two semitones each, and four steps of 0.35 lead to the chord at 1.4.
         // Its top note is lowered by one, which makes it a diminished chord.
         for (int i = 0; i < 4; ++i)
             t.Tone(i * 0.35, 0.45, Note(notes[i]), Note(notes[i]), Wave::Triangle, 0.5, 0.01, 0.3);
         t.Chord(1.4, 1.0, {Note(A3), Note(C4), Note(E4 - 1)}, 0.8, 0.05);
     }},
    // Mines and combat.
    {"kill.wav", 1.0, [](Track& t) { Explosion(t, 1.0); }},
    {"killed.wav", 1.3,
     [](Track& t) {
         Explosion(t, 1.6);
         t.Tone(0.3, 0.9, Note(A3), Note(A3 - 5), Wave::Triangle, 0.3, 0.05, 0.5);
     }},
    {"attack.wav", 0.7,
     [](Track& t) {
         for (int i = 0; i < 5; ++i)
             t.Noise(i * 0.11, 0.1, 2000, 700, 0.7, 1.0, 0.001, 0.03);
     }},
    {"bombard.wav", 1.0,
     [](Track& t) {
         t.Tone(0, 0.8, 70, 40, Wave::Sine, 1.0, 0.002, 0.25);
         t.Noise(0, 0.9, 1500, 150, 0.6, 0.8, 0.002, 0.2);
     }},
    {"bombardmiss.wav", 1.0,
     [](Track& t) {
         // The whistle lasts 0.6 seconds, so the splash must start at 0.6 to follow it directly.
         t.Tone(0, 0.6, 2200, 900, Wave::Sine, 0.4, 0.05, 1.0); // the whistle
         t.Noise(0.6, 0.4, 900, 500, 0.8, 0.6, 0.01, 0.12);     // a splash far off
     }},
    {"hit.wav", 0.4,
     [](Track& t) {
         // 1371 is about 2.62 times 523, not a whole multiple, so the pair rings like struck metal
         // rather than as one musical note.
         t.Tone(0, 0.39, 523, 523, Wave::Sine, 0.5, 0.001, 0.1);
         t.Tone(0, 0.39, 1371, 1371, Wave::Sine, 0.3, 0.001, 0.06);
         t.Noise(0, 0.05, 3000, 2000, 1, 0.5, 0.001, 0.01);
     }},
    {"explosion.wav", 1.2, [](Track& t) { Explosion(t, 1.2); }},
    {"crash.wav", 1.1,
     [](Track& t) {
         t.Tone(0, 0.5, 1200, 200, Wave::Sine, 0.3, 0.02, 1.0); // falling
         // Explosion starts at time 0 and takes its length from the track, so it is built in a
         // track of its own and then added sample by sample, 11025 samples later. That offset is a
         // count of samples, not seconds, so it shifts in time if the sample rate changes. The
         // bounds test drops whatever would run past the end.
         Track boom(0.6);
         Explosion(boom, 1.3);
         for (size_t i = 0; i < boom.Samples().size(); ++i)
             if (i + 11025 < t.Samples().size()) t.Samples()[i + 11025] += boom.Samples()[i];
     }},
    // The intro: a drum roll swelling into a chord.
    {"intro.wav", 4.0,
     [](Track& t) {
         // Sixteen strokes from 0 to 1.35 grow from 0.15 to 0.6; the kick and the chord fall at
         // 1.45, about where a seventeenth would come.
         for (int i = 0; i < 16; ++i)
             t.Snare(i * 0.09, 0.15 + 0.03 * i);
         t.Kick(1.45, 1.0);
         t.Chord(1.45, 2.5, {Note(A3 - 12), Note(A3), Note(C4), Note(E4), Note(A4)}, 1.2, 0.02);
         t.Tone(1.45, 2.5, Note(E5), Note(E5), Wave::Square, 0.2, 0.02, 1.0);
     }},
};

} // namespace

const std::vector<SoundRecipe>& SoundRecipes() {
    // Built on the first call and kept, so the returned reference stays valid. Both source lists
    // are set up during static initialisation, in no fixed order between files, so a call from
    // another file's static initialiser could copy an empty list.
    static const std::vector<SoundRecipe> all = [] {
        std::vector<SoundRecipe> list = kRecipes;
        const auto& combat = CombatSoundRecipes();
        list.insert(list.end(), combat.begin(), combat.end());
        return list;
    }();
    return all;
}

// Sixteen bars at 100 beats a minute in A minor: Am F C G, twice over with the melody, a
// bass on the beats, a soft pad and drums; the last bar resolves to A minor.
void BuildTheme(Track& left, Track& right) {
    // 60 seconds over 100 beats is 0.6; a bar takes 2.4 seconds and the sixteen bars 38.4.
    constexpr double beat = 0.6;
    constexpr double bar = 4 * beat;
    const std::vector<std::vector<int>> chords = {
        {A3, C4, E4}, {F4 - 12, A3, C4}, {C4, E4, G4}, {G4 - 12, B4 - 12, D4}};
    // Same order as `chords`, since `harmony` indexes both; the roots are A2, F2, C3 and G2.
    const int roots[] = {A3 - 12, F4 - 24, C4 - 12, G4 - 24};
    // One melody phrase per four bars, in eighths (0: rest).
    const int melody[2][32] = {
        {E5, 0, E5, D5, C5, 0, B4, C5, A4, 0,  0,  0, C5, 0, A4, 0,
         G4, 0, C5, 0,  E5, 0, G5, 0,  F5, E5, D5, 0, B4, 0, 0,  0},
        {A5, 0,  G5, E5, C5, 0, E5, 0, F5, 0, E5, C5, A4, 0, 0,  0,
         G4, C5, E5, 0,  G5, 0, E5, 0, D5, 0, B4, 0,  D5, 0, E5, 0},
    };
    for (int b = 0; b < 16; ++b) {
        const double start = b * bar;
        const int harmony = b % 4;
        std::vector<double> pad;
        for (int n : chords[harmony])
            pad.push_back(Note(n));
        const bool last = b == 15;
        // Bar 15 would take the G chord, as 15 % 4 is 3. Pad and root are both replaced, or the
        // bass would clash with the closing A minor.
        if (last) pad = {Note(A3), Note(C4), Note(E4)};
        left.Chord(start, bar, pad, 0.35, 0.2);
        right.Chord(start, bar, pad, 0.35, 0.2);
        const int root = last ? A3 - 12 : roots[harmony];
        for (int k = 0; k < 4; ++k) {
            const double at = start + k * beat;
            // The third beat plays the fifth above the root, for instance E3 over A2.
            const double bass = Note(k == 2 ? root + 7 : root);
            left.Tone(at, beat * 0.9, bass, bass, Wave::Triangle, 0.35, 0.01, 0.4);
            right.Tone(at, beat * 0.9, bass, bass, Wave::Triangle, 0.35, 0.01, 0.4);
            // The first two bars have no drums. After that the kick falls on beats one and three,
            // the snare on two and four, and the hat halfway between beats, in the left track
            // only.
            if (b >= 2) {
                if (k % 2 == 0)
                    left.Kick(at, 0.45), right.Kick(at, 0.45);
                else
                    left.Snare(at, 0.2), right.Snare(at, 0.25);
                left.Hat(at + beat / 2, 0.12);
            }
        }
        if (b >= 4 && !last) {
            // Bars 4 to 7 take the second phrase, 8 to 11 the first and 12 to 14 the second again.
            // Within a phrase a bar owns eight entries: bar 6, e = 3 reads entry 2 * 8 + 3 = 19.
            const int* phrase = melody[(b / 4) % 2];
            for (int e = 0; e < 8; ++e) {
                const int note = phrase[(b % 4) * 8 + e];
                if (note == 0) continue;
                const double at = start + e * beat / 2;
                // Eighths are 0.3 seconds apart and a note lasts 0.27, so repeated notes stay
                // separate.
                left.Tone(at, beat * 0.45, Note(note), Note(note), Wave::Square, 0.16, 0.01, 0.2);
                right.Tone(at, beat * 0.45, Note(note), Note(note), Wave::Square, 0.22, 0.01, 0.2);
            }
        }
    }
    right.Pluck(15 * bar, bar, Note(A4), 0.4);
    // Enters one beat after the right track and is shorter by that beat, so both notes end with
    // the bar.
    left.Pluck(15 * bar + beat, bar - beat, Note(E5), 0.4);
}

} // namespace vellumar::soundgen
