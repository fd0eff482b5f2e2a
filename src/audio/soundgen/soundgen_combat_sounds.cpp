// The sounds of combat in the default rule set: each unit family (infantry, armour,
// artillery, aircraft, ships, the city) has its own weapon, hit and loss, built from a few
// shared layers (shots, blasts, whistles, struck metal, water, bells), so that a player
// hears who fought and what happened; and the short stingers after a blow that tell whether
// it was his own unit or the enemy's.
#include <algorithm>
#include <cstdint>

#include "soundgen/soundgen_sounds.h"

namespace vellumar::soundgen {
namespace {

// Semitones from A4 of the notes the stingers and calls use.
constexpr int D4 = -7, F4 = -4, G4 = -2, A4 = 0, C5 = 3, E5 = 7, G5 = 10, B5 = 14, C6 = 15;

// A repeatable scatter in [0, 1) for the i-th event of a sound (shot times, debris), so
// that every build writes the same bytes.
double Scatter(int i) {
    auto x = static_cast<uint32_t>(i + 1) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return double(x & 0xFFFFFFu) / double(0x1000000u);
}

// A gunshot: a sharp crack over a body and a thump. `weight` 1 is a rifle; 2 to 3 a gun.
void Shot(Track& t, double at, double weight, double amplitude) {
    t.Noise(at, 0.05, 4500, 2500, 0.8, amplitude * 0.6, 0.0005, 0.01);
    t.Noise(at, 0.25 * weight, 1600 / weight, 350 / weight, 0.7, amplitude, 0.001, 0.04 * weight);
    t.Tone(at, 0.2 * weight, 150 / weight, 45, Wave::Sine, amplitude * 0.5 * weight, 0.001,
           0.04 * weight);
}

// An explosion: noise falling from bright to dark, a low boom under it. `size` 1 is a
// grenade or a shell; 2 to 3 a magazine or a ship.
void Blast(Track& t, double at, double length, double size, double amplitude) {
    t.Noise(at, length, 2600 / size, 110, 0.6, amplitude, 0.002, 0.16 * size);
    t.Noise(at + 0.02, length * 0.8, 600 / size, 90, 0.9, amplitude * 1.6, 0.01, 0.22 * size);
    t.Tone(at, std::min(length, 1.0), 80 / size, 28, Wave::Sine, amplitude * 0.9, 0.002,
           0.15 * size);
}

// Something falling through the air towards the target, swelling as it nears.
void Whistle(Track& t, double at, double length, double from, double to, double amplitude) {
    t.Tone(at, length, from, to, Wave::Sine, amplitude, length * 0.85, 10);
    t.Noise(at, length, from * 1.1, to * 1.1, 5, amplitude * 0.15, length * 0.85, 10);
}

// Struck metal: inharmonic partials, the higher ones dying first.
void Clang(Track& t, double at, double base, double length, double amplitude) {
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    for (int i = 0; i < 4; ++i)
        t.Tone(at, length, base * ratios[i], base * ratios[i] * 0.995, Wave::Sine,
               amplitude / (1 + i * 0.7), 0.001, length * 0.35 / (1 + i));
    t.Noise(at, 0.03, 5000, 4000, 1, amplitude * 0.5, 0.0005, 0.008);
}

// Water thrown up and falling back in drops.
void Splash(Track& t, double at, double length, double amplitude) {
    t.Noise(at, length, 900, 3200, 0.7, amplitude, 0.03, length * 0.3);
    t.Noise(at, length * 0.6, 400, 250, 1.2, amplitude * 0.8, 0.02, length * 0.2);
    for (int i = 0; i < 14; ++i) {
        const double f = 1100 + 1700 * Scatter(i + 50);
        t.Tone(at + 0.15 + Scatter(i) * length * 0.7, 0.04, f, f * 1.6, Wave::Sine, amplitude * 0.2,
               0.001, 0.01);
    }
}

// Bubbles rising from below: short upward chirps at scattered times.
void Bubbles(Track& t, double at, double length, int count, double amplitude, int seed) {
    for (int i = 0; i < count; ++i) {
        const double f = 220 + 480 * Scatter(seed + i + 200);
        t.Tone(at + Scatter(seed + i) * length, 0.06, f, f * 1.9, Wave::Sine,
               amplitude * (0.4 + 0.6 * Scatter(seed + i + 300)), 0.004, 0.025);
    }
}

// Debris or rubble: short dull knocks at scattered times, thinning out.
void Debris(Track& t, double at, double length, int count, double centre, double amplitude,
            int seed) {
    for (int i = 0; i < count; ++i) {
        const double when = Scatter(seed + i);
        const double f = centre * (0.6 + 0.8 * Scatter(seed + i + 400));
        t.Noise(at + when * when * length, 0.05, f, f * 0.8, 2.5, amplitude * (1 - 0.6 * when),
                0.001, 0.012);
    }
}

// A propeller or track engine: a low hum, rounded so it does not buzz, whose pitch glides.
void Engine(Track& t, double at, double length, double from, double to, double amplitude,
            double attack = 0.1) {
    t.Tone(at, length, from, to, Wave::Square, amplitude, attack, 10);
    t.Tone(at, length, from * 0.5, to * 0.5, Wave::Sine, amplitude * 0.6, attack, 10);
}

// A bell: a hum below, the strike note, a minor third, a fifth and an octave.
void Bell(Track& t, double at, double base, double length, double amplitude) {
    const double ratios[] = {0.5, 1.0, 1.19, 1.5, 2.0, 2.52};
    const double levels[] = {0.5, 1.0, 0.5, 0.35, 0.3, 0.15};
    for (int i = 0; i < 6; ++i)
        t.Tone(at, length, base * ratios[i], base * ratios[i], Wave::Sine, amplitude * levels[i],
               0.002, length * 0.5 / (1 + i * 0.5));
}

// A soft brass note: triangle with a little square for the edge.
void Horn(Track& t, double at, double length, int note, double amplitude) {
    t.Tone(at, length, Note(note), Note(note), Wave::Triangle, amplitude, 0.03, length * 2);
    t.Tone(at, length, Note(note), Note(note), Wave::Square, amplitude * 0.2, 0.04, length * 2);
}

const std::vector<SoundRecipe> kCombatRecipes = {
    // Infantry: rifles, a grenade, and a helmet rolling away.
    {"infantry_attack.wav", 1.2,
     [](Track& t) {
         for (int i = 0; i < 7; ++i)
             Shot(t, 0.02 + 0.13 * i + 0.06 * Scatter(i), 1.0, 0.6 + 0.4 * Scatter(i + 10));
         t.Echo(0.07, 0.25, 1);
     }},
    {"infantry_damaged.wav", 0.6,
     [](Track& t) {
         Shot(t, 0, 1.0, 0.8);
         t.Noise(0.08, 0.2, 300, 200, 1.5, 0.8, 0.002, 0.05); // a heavy fall
         t.Tone(0.1, 0.45, 210, 150, Wave::Triangle, 0.35, 0.03, 0.15);
     }},
    {"infantry_destroyed.wav", 1.6,
     [](Track& t) {
         Blast(t, 0, 0.8, 1.0, 0.9);
         const double bounces[] = {0.55, 0.8, 0.98, 1.1, 1.19, 1.25};
         for (int i = 0; i < 6; ++i)
             Clang(t, bounces[i], 780, 0.25, 0.5 - 0.06 * i); // a helmet bouncing to rest
     }},
    {"infantry_lost.wav", 0.9,
     [](Track& t) {
         for (int i = 0; i < 3; ++i)
             Shot(t, 0.1 * i, 1.0, 0.8);
         Blast(t, 0.35, 0.5, 0.8, 0.6);
     }},
    // Armour: a cannon over the engine, struck armour plate, ammunition going up.
    {"armour_attack.wav", 1.6,
     [](Track& t) {
         Engine(t, 0, 1.55, 42, 50, 0.25, 0.3);
         Debris(t, 0, 1.5, 24, 2200, 0.2, 700); // the tracks
         Shot(t, 0.15, 2.5, 1.0);
         Shot(t, 0.85, 2.5, 0.9);
     }},
    {"armour_damaged.wav", 0.9,
     [](Track& t) {
         Clang(t, 0, 170, 0.85, 1.0);
         t.Noise(0, 0.3, 3000, 1500, 0.8, 0.5, 0.001, 0.05); // sparks
     }},
    {"armour_destroyed.wav", 2.2,
     [](Track& t) {
         Blast(t, 0, 1.4, 1.6, 1.0);
         for (int i = 0; i < 6; ++i) // the ammunition cooking off
             Shot(t, 0.6 + 1.3 * Scatter(i + 20), 1.0, 0.25 + 0.2 * Scatter(i + 30));
     }},
    {"armour_lost.wav", 1.3,
     [](Track& t) {
         Blast(t, 0, 0.9, 1.3, 0.9);
         t.Tone(0.2, 1.05, 130, 65, Wave::Triangle, 0.3, 0.1, 0.4); // torn metal groaning
     }},
    // Artillery: a deep gun with its echo rolling away, the shell's whistle and impact.
    {"artillery_fire.wav", 1.8,
     [](Track& t) {
         Shot(t, 0, 3.0, 1.0);
         t.Echo(0.23, 0.4, 3);
     }},
    {"shell_miss.wav", 1.5,
     [](Track& t) {
         Whistle(t, 0, 0.9, 1800, 700, 0.5);
         t.Noise(0.9, 0.55, 400, 120, 0.8, 0.9, 0.005, 0.15); // a thud in the earth, far off
         Debris(t, 1.0, 0.45, 8, 900, 0.15, 800);
     }},
    {"shell_kill.wav", 1.6,
     [](Track& t) {
         Whistle(t, 0, 0.45, 1600, 900, 0.5);
         Blast(t, 0.45, 1.15, 1.2, 1.0);
     }},
    {"artillery_damaged.wav", 0.7,
     [](Track& t) {
         for (int i = 0; i < 3; ++i) // a wheel splintering
             t.Noise(0.04 * i, 0.08, 1500, 1100, 3, 0.7, 0.0005, 0.02);
         Clang(t, 0.05, 330, 0.6, 0.6);
     }},
    {"artillery_destroyed.wav", 2.0,
     [](Track& t) {
         Blast(t, 0, 0.7, 1.0, 0.7);
         Blast(t, 0.35, 1.6, 2.0, 1.0); // the limber's shells go up
         Debris(t, 0.6, 1.2, 16, 700, 0.2, 900);
     }},
    {"artillery_lost.wav", 1.1,
     [](Track& t) {
         Shot(t, 0, 2.5, 0.9);
         Blast(t, 0.4, 0.7, 0.9, 0.5);
     }},
    // Aircraft: an engine passing with machine guns, a dive, a sputtering engine.
    {"aircraft_guns.wav", 1.4,
     [](Track& t) {
         Engine(t, 0, 1.35, 95, 150, 0.3, 0.5);
         for (int burst = 0; burst < 2; ++burst)
             for (int i = 0; i < 7; ++i)
                 Shot(t, 0.25 + 0.55 * burst + 0.065 * i, 0.8, 0.55);
     }},
    {"aircraft_damaged.wav", 1.0,
     [](Track& t) {
         const double pieces[][2] = {{0, 0.22}, {0.27, 0.12}, {0.45, 0.2}, {0.72, 0.25}};
         for (int i = 0; i < 4; ++i) // the engine missing beats
             Engine(t, pieces[i][0], pieces[i][1], 120 - 15 * i, 110 - 15 * i, 0.35, 0.01);
         t.Tone(0.05, 0.12, 2600, 2400, Wave::Sine, 0.3, 0.001, 0.03); // bullets on the skin
         t.Tone(0.18, 0.12, 3100, 2900, Wave::Sine, 0.25, 0.001, 0.03);
     }},
    {"aircraft_destroyed.wav", 2.2,
     [](Track& t) {
         Whistle(t, 0, 1.3, 900, 280, 0.6); // the dive
         Engine(t, 0, 1.3, 160, 90, 0.2, 0.05);
         Blast(t, 1.3, 0.9, 1.4, 1.0);
     }},
    {"aircraft_lost.wav", 1.4,
     [](Track& t) {
         Blast(t, 0, 0.8, 0.8, 0.9); // high in the air
         Debris(t, 0.2, 1.1, 20, 1800, 0.25, 1000);
     }},
    {"aircraft_out_of_fuel.wav", 2.8,
     [](Track& t) {
         const double pieces[][2] = {{0, 0.5}, {0.6, 0.15}, {0.85, 0.1}, {1.05, 0.07}};
         for (int i = 0; i < 4; ++i) // the engine coughing and dying
             Engine(t, pieces[i][0], pieces[i][1], 110 - 12 * i, 100 - 12 * i, 0.4, 0.01);
         t.Noise(1.1, 1.3, 1400, 450, 4, 0.4, 0.8, 10); // wind as it glides down
         Blast(t, 2.3, 0.5, 1.8, 0.4);                  // a crash far off
     }},
    {"bomb_drop.wav", 2.4,
     [](Track& t) {
         Clang(t, 0, 420, 0.2, 0.4); // the release
         Whistle(t, 0.1, 1.1, 2400, 500, 0.5);
         for (int i = 0; i < 3; ++i) // a stick of bombs
             Blast(t, 1.2 + 0.3 * i, 2.4 - (1.2 + 0.3 * i), 1.2, 0.8);
     }},
    {"bomb_miss.wav", 2.0,
     [](Track& t) {
         Whistle(t, 0, 1.1, 2200, 500, 0.5);
         t.Noise(1.1, 0.8, 500, 90, 0.8, 1.0, 0.005, 0.2); // a crater in an empty field
         Debris(t, 1.25, 0.7, 18, 800, 0.25, 1100);        // the earth raining back
     }},
    {"bomb_kill.wav", 2.2,
     [](Track& t) {
         Whistle(t, 0, 0.7, 2400, 700, 0.5);
         Blast(t, 0.7, 1.5, 2.2, 1.0);
         Blast(t, 1.05, 1.1, 1.0, 0.4);
     }},
    // Ships: deck guns over the sea, a hull struck, a sinking, torpedoes and salvos.
    {"naval_guns.wav", 1.6,
     [](Track& t) {
         Shot(t, 0, 2.0, 1.0);
         Shot(t, 0.45, 2.0, 0.9);
         t.Echo(0.18, 0.3, 2);
         t.Noise(0.1, 1.4, 250, 180, 1.0, 0.3, 0.3, 10); // the sea
     }},
    {"ship_damaged.wav", 1.2,
     [](Track& t) {
         Clang(t, 0, 105, 1.1, 1.0);                      // the hull rings
         t.Noise(0.1, 1.0, 700, 400, 1.5, 0.5, 0.2, 0.4); // water rushing in
     }},
    {"ship_sunk.wav", 3.2,
     [](Track& t) {
         Blast(t, 0, 1.2, 2.0, 1.0);
         t.Tone(0.6, 1.9, 95, 48, Wave::Triangle, 0.3, 0.3, 10); // the hull groans
         t.Tone(0.6, 1.9, 97, 49, Wave::Triangle, 0.3, 0.3, 10);
         Bubbles(t, 1.2, 1.9, 28, 0.35, 1200);
     }},
    {"ship_lost.wav", 1.6,
     [](Track& t) {
         Blast(t, 0, 0.9, 1.4, 0.8);
         Splash(t, 0.25, 1.3, 0.6);
     }},
    {"torpedo_attack.wav", 2.2,
     [](Track& t) {
         t.Noise(0, 0.5, 300, 1500, 1.2, 0.6, 0.05, 0.3); // the launch
         Bubbles(t, 0.05, 0.5, 10, 0.3, 1300);
         t.Tone(0.3, 1.2, 190, 210, Wave::Triangle, 0.2, 0.3, 10); // the screw running
         t.Tone(1.45, 0.75, 60, 30, Wave::Sine, 1.0, 0.003, 0.25); // the hit under water
         t.Noise(1.45, 0.75, 350, 90, 0.8, 0.9, 0.003, 0.2);
     }},
    {"battleship_salvo.wav", 2.4,
     [](Track& t) {
         for (int i = 0; i < 3; ++i)
             Shot(t, 0.13 * i, 3.0, 1.0);
         t.Noise(0.1, 2.2, 200, 70, 0.8, 0.8, 0.05, 0.6); // the rumble rolling over the sea
         t.Echo(0.3, 0.3, 2);
     }},
    {"shell_splash.wav", 1.8,
     [](Track& t) {
         Whistle(t, 0, 0.7, 1500, 800, 0.5);
         Splash(t, 0.7, 1.1, 0.9);
     }},
    // The city: masonry falling, bells of a city changing hands, its walls' guns.
    {"city_damaged.wav", 1.3,
     [](Track& t) {
         t.Noise(0, 0.6, 400, 120, 0.8, 0.8, 0.003, 0.15);
         Debris(t, 0.05, 1.1, 30, 600, 0.35, 1400);
         for (int i = 0; i < 5; ++i) { // windows breaking
             const double f = 3000 + 2500 * Scatter(i + 1500);
             t.Tone(0.1 + 0.5 * Scatter(i + 1550), 0.15, f, f, Wave::Sine, 0.12, 0.001, 0.04);
         }
     }},
    {"city_taken.wav", 2.6,
     [](Track& t) {
         for (int i = 0; i < 10; ++i)
             t.Snare(i * 0.045, 0.1 + 0.02 * i);
         Bell(t, 0.45, Note(G4), 2.1, 0.7);
         Bell(t, 1.25, Note(D4), 1.3, 0.7);
     }},
    {"city_lost.wav", 1.4,
     [](Track& t) {
         for (int i = 0; i < 4; ++i)
             Shot(t, 0.08 * i + 0.03 * Scatter(i + 1600), 1.5, 0.7);
         Bell(t, 0.4, Note(C5), 1.0, 0.5);
     }},
    // Whose unit it was: sombre and falling for one's own, bright and rising for the enemy's.
    {"friendly_unit_lost.wav", 1.0,
     [](Track& t) {
         Horn(t, 0, 0.3, A4, 0.5);
         Horn(t, 0.28, 0.3, F4, 0.5);
         Horn(t, 0.56, 0.44, D4, 0.6);
     }},
    {"enemy_unit_destroyed.wav", 0.6,
     [](Track& t) {
         const int notes[] = {C5, E5, G5, C6};
         for (int i = 0; i < 4; ++i)
             t.Pluck(0.07 * i, 0.6 - 0.07 * i, Note(notes[i]), 0.5);
     }},
    {"friendly_unit_damaged.wav", 0.36,
     [](Track& t) {
         t.Tone(0, 0.16, Note(D4), Note(D4), Wave::Triangle, 0.6, 0.005, 0.1);
         t.Tone(0.16, 0.2, Note(D4 - 1), Note(D4 - 1), Wave::Triangle, 0.6, 0.005, 0.1);
     }},
    {"enemy_unit_damaged.wav", 0.35,
     [](Track& t) {
         t.Pluck(0, 0.35, Note(G5), 0.5);
         t.Pluck(0.09, 0.26, Note(B5), 0.5);
     }},
};

} // namespace

const std::vector<SoundRecipe>& CombatSoundRecipes() {
    return kCombatRecipes;
}

} // namespace vellumar::soundgen
