/*
 * Land is laid down as whole shapes on a cleared map until the counted land reaches the wanted
 * share. Shapes start at random cells while there are fewer land masses than seed shapes, and
 * after that at a coast found by a random walk. game.MapCursor carries the start cell from step to
 * step, since DrawShape takes no position. A mirrored map can miss the share that growth had
 * reached, so DrawRandomMap checks it again and starts over from a cleared map if need be.
 */
#include "app/random_map.h"

#include <cctype>
#include <cmath>
#include <string>
#include <system_error>

#include "app/map_shapes.h"
#include "world/path_search.h"
#include "world/regions.h"

namespace vellumar {

namespace {

// A mirrored draw is tried this often before the set-up gives up: far more than a fair map
// size ever needs, so only an impossible land share ends here.
constexpr int kMaxMirroredDraws = 200;
// With a target of 40 per cent, a mirrored share of 30 or 50 is kept, while 25 or 55 is drawn
// again.
constexpr double kMirrorLow = 0.7, kMirrorHigh = 1.3;

// Runs before every draw, so that a rejected mirrored draw leaves no land behind for the next one.
void ClearForNewMap(Game& game, const NewGameSetup& setup, int16_t width, int16_t height) {
    game.UnitsOnMap.Areas = AreaNameTable{};
    game.Units.CityCount = 0;
    game.Map.Recreate(width, height);
    // A fresh grid is charted for every player; a random map is charted by nobody.
    for (int x = 0; x <= width; ++x)
        for (int y = 0; y <= height; ++y)
            game.Map.At(x, y).Charted.fill(0);
    DeleteDebugFiles(game, setup);
    game.Units.ResizeUnitArrays(0);
}

// Cells count from 1: at width 100 a draw of 0.5 gives column 51. x is drawn before y; swapping
// them would change the map a seed gives.
CellCoord PickCell(Game& game, int16_t width, int16_t height) {
    const auto x = static_cast<int16_t>(std::floor(game.Rnd() * static_cast<float>(width)) + 1);
    const auto y = static_cast<int16_t>(std::floor(game.Rnd() * static_cast<float>(height)) + 1);
    return {x, y};
}

// Gives -1, 0 or 1: a draw of 0.2 gives -1, 0.5 gives 0 and 0.9 gives 1.
int16_t DrawOffset(Game& game) {
    return static_cast<int16_t>(std::floor(game.Rnd() * 3.0f) - 1);
}

// From a land cell, walks at random (eight directions, standing still allowed) until the
// walk enters water: the cursor ends on a water cell next to land.
void WalkToCoast(Game& game) {
    // The walk ends only if there is water somewhere. GrowLand sees to that: a map that is all
    // land meets any share up to 100, so it has returned before walking again.
    while (game.Map.At(game.MapCursor).Land != 0) {
        int16_t dx = 0, dy = 0;
        do {
            dx = DrawOffset(game);
            dy = DrawOffset(game);
        } while (IsOffMap(game, game.MapCursor.x + dx, game.MapCursor.y + dy));
        game.MapCursor = {static_cast<int16_t>(game.MapCursor.x + dx),
                          static_cast<int16_t>(game.MapCursor.y + dy)};
    }
}

int32_t CountLand(const Game& game) {
    int32_t land = 0;
    for (int x = 1; x <= game.Map.Width(); ++x)
        for (int y = 1; y <= game.Map.Height(); ++y)
            land += game.Map.At(x, y).Land != 0;
    return land;
}

int16_t LandAreaCount(const Game& game) {
    int16_t count = 0;
    for (int16_t isLand : game.PlayerAreas[0].AreaIsLand)
        count += isLand != 0;
    return count;
}

// On a 100 by 60 map span is 16, so both sides fall between 3 and 19. The round shape uses only h,
// but w is drawn all the same.
void DrawShape(Game& game, int16_t width, int16_t height) {
    const double span = (width + height) / 10.0;
    const auto h = static_cast<int16_t>(Nearest(span * game.Rnd() + 3));
    const auto w = static_cast<int16_t>(Nearest(span * game.Rnd() + 3));
    if (game.Rnd() < 0.5f)
        CreateFractile(game, h, w, static_cast<int16_t>(Nearest(h * w * 0.65)), 0);
    else
        CreateRound(game, static_cast<int16_t>(Nearest(h / 2.0)), 0);
}

// One draw of the shapes until the share is reached.
void GrowLand(Game& game, int16_t width, int16_t height, int16_t landShare) {
    const int16_t seeds = SeedShapeCount(width, height, landShare);
    const double cells = static_cast<double>(width) * height;
    int16_t shape = 0;
    for (;;) {
        game.MapCursor = PickCell(game, width, height);
        if (shape >= seeds) {
            while (game.Map.At(game.MapCursor).Land == 0)
                game.MapCursor = PickCell(game, width, height);
            WalkToCoast(game);
        }
        DrawShape(game, width, height);
        const int32_t land = CountLand(game);
        ++shape;
        // From here shape holds the number of land masses, no longer the shapes drawn. If five
        // seeds have run together into three masses, shape is 3 and the next shapes go to random
        // cells again. The areas must be renumbered first, or the count would be out of date.
        if (shape >= seeds) {
            NumberMapAreas(game, 0);
            shape = LandAreaCount(game);
        }
        // Checked after each whole shape, so the result may overshoot the share.
        if (land / cells * 100 >= landShare) return;
    }
}

// Copies the west half onto the east half; the land share of the result in per cent.
double MirrorWestHalf(Game& game, int16_t width, int16_t height) {
    int32_t land = 0;
    const int32_t half = Nearest(width / 2.0);
    for (int x = 1; x <= half; ++x) {
        for (int y = 1; y <= height; ++y) {
            const int16_t value = game.Map.At(x, y).Land;
            // At width 100, column 1 goes to column 100 and column 50 to column 51.
            game.Map.At(width - x + 1, y).Land = value;
            if (value != 0) land += 2;
        }
    }
    return land / (static_cast<double>(width) * height) * 100;
}

} // namespace

int16_t SeedShapeCount(int16_t width, int16_t height, int16_t landShare) {
    if (!IsModerateLandShare(landShare)) return 20;
    const int32_t cells = static_cast<int32_t>(width) * height;
    if (cells < 1000) return 3;
    if (cells < 2500) return 5;
    return 8;
}

void DeleteDebugFiles(const Game& game, const NewGameSetup& setup) {
    if (game.UnitsOnMap.DebugSwitch == 0 || setup.Folders.DataFolder.empty()) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(setup.Folders.DataFolder, error)) {
        const std::string name = entry.path().filename().string();
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The name needs a dot as well as the prefix: "Debug1.TXT" is deleted, a file named just
        // "debug" stays.
        if (entry.is_regular_file(error) && lower.rfind("debug", 0) == 0 &&
            lower.find('.') != std::string::npos)
            std::filesystem::remove(entry.path(), error);
    }
}

bool DrawRandomMap(Game& game, NewGameSetup& setup, int16_t width, int16_t height) {
    const int16_t landShare = game.GameWide.LandPercent;
    if (width < 1 || height < 1 || width > kMaxMapSide || height > kMaxMapSide || landShare < 1 ||
        landShare > 100) {
        game.services.Say("The random map cannot be drawn at this size or land share.", 0);
        return false;
    }
    for (int draw = 0; draw < kMaxMirroredDraws; ++draw) {
        ClearForNewMap(game, setup, width, height);
        GrowLand(game, width, height, landShare);
        // An unmirrored map needs no check, because GrowLand returns only once the share is
        // reached.
        if (setup.MirroredMap == 0) return true;
        const double share = MirrorWestHalf(game, width, height);
        // Land lying mostly in the west is doubled by the copy: a target of 30 may come out as 60,
        // above the limit of 39.
        if (!(landShare * kMirrorLow > share || landShare * kMirrorHigh < share)) return true;
    }
    // The last rejected draw is still on the map when this returns false.
    game.services.Say("No mirrored map with this land share could be drawn.", 0);
    return false;
}

} // namespace vellumar
