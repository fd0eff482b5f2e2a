#include "mapbuilder/shapes.h"

#include <optional>
#include <string>

#include "app/map_shapes.h"
#include "app/program.h"
#include "audio/cues.h"
#include "mapbuilder/builder_common.h"
#include "world/cursor.h"
#include "world/game.h"

namespace vellumar::mapbuilder {

namespace {

constexpr int16_t kFractalLimit = 100; // a fractal side of 100 or more does not fit its grid

// How a size prompt ended: a number, Cancel (silent) or a refusal (not a number).
enum class Answer { Number, Cancelled, Refused };

struct SizeAnswer {
    Answer kind = Answer::Cancelled;
    int16_t value = 0;
};

SizeAnswer AskSize(Game& game, std::string_view prompt, std::string_view heading = {},
                   std::string_view offered = {}) {
    const std::string text = AskText(game, prompt, heading, offered);
    if (text.empty()) return {};
    const std::optional<int16_t> number = ParseWholeNumber(text);
    if (!number) return {Answer::Refused, 0};
    return {Answer::Number, *number};
}

// A number goes on; Cancel ends the command silently, anything else with the error sound.
bool Accepted(Game& game, const SizeAnswer& answer) {
    if (answer.kind == Answer::Refused) PlayErrorSound(game);
    return answer.kind == Answer::Number;
}

// One cell at the cursor becomes land or water; a cell that already is changes nothing.
void SetCursorCell(BuilderRun& run, int16_t land) {
    Game& game = run.game;
    const CellCoord at = game.MapCursor;
    if (!game.Map.OnMap(at.x, at.y) || game.Map.At(at).Land == land) return;
    game.Map.At(at).Land = land;
    ClampCursor(game, at.x, at.y);
    game.services.UpdateScreenCell(at.x, at.y, 0);
    RefreshMapAfterEdit(run);
    EditCue(game);
}

void FinishShape(BuilderRun& run) {
    RefreshMapAfterEdit(run);
    EditCue(run.game);
}

// A refused fractal answer forgets the three fractal answers.
void RefuseFractal(BuilderRun& run) {
    ShapeAnswers& shapes = run.state.Shapes;
    shapes.FractalWidth = shapes.FractalHeight = shapes.FractalCells = 0;
    PlayErrorSound(run.game);
}

// A fractal side: 1..99. Sizes below 1 would leave the blob's box empty.
bool FractalSideFits(int16_t side) {
    return side >= 1 && side < kFractalLimit;
}

} // namespace

void InsertSquareShape(Game& game, int16_t x, int16_t y, int16_t width, int16_t height,
                       bool water) {
    // Computed in int: a box reaching past 16 bits is clipped by the map, not wrapped.
    for (int cx = x; cx <= x + width - 1; ++cx) {
        for (int cy = y; cy <= y + height - 1; ++cy) {
            if (!game.Map.OnMap(cx, cy)) continue;
            game.Map.At(cx, cy).Land = water ? 0 : -1;
        }
    }
}

FractalDensity FractalDensityFor(int16_t width, int16_t height) {
    const double cells = static_cast<double>(width) * height;
    return {Nearest(cells * 0.1), Nearest(cells * 0.95), Nearest(cells * 0.65)};
}

void LandCell(BuilderRun& run) {
    SetCursorCell(run, -1);
}

void WaterCell(BuilderRun& run) {
    SetCursorCell(run, 0);
}

void BoxShape(BuilderRun& run) {
    ShapeAnswers& shapes = run.state.Shapes;
    const SizeAnswer width = AskSize(run.game, "Width of box:");
    if (!Accepted(run.game, width)) return;
    shapes.BoxWidth = width.value;
    const SizeAnswer height = AskSize(run.game, "Height of Box:");
    if (!Accepted(run.game, height)) return;
    shapes.BoxHeight = height.value;
    const CellCoord at = run.game.MapCursor;
    InsertSquareShape(run.game, at.x, at.y, shapes.BoxWidth, shapes.BoxHeight, run.shift == 1);
    FinishShape(run);
}

void CircleShape(BuilderRun& run) {
    const SizeAnswer radius = AskSize(run.game, "Radius of circle:");
    if (!Accepted(run.game, radius)) return;
    run.state.Shapes.CircleRadius = radius.value;
    CreateRound(run.game, radius.value, run.shift != 0 ? -1 : 0);
    FinishShape(run);
}

void FractalShape(BuilderRun& run) {
    Game& game = run.game;
    ShapeAnswers& shapes = run.state.Shapes;
    const SizeAnswer width = AskSize(game, "Max width of Fractile:");
    if (width.kind == Answer::Cancelled) return;
    if (width.kind == Answer::Refused || !FractalSideFits(width.value)) return RefuseFractal(run);
    shapes.FractalWidth = width.value;
    const SizeAnswer height = AskSize(game, "Max Height of Fractile:");
    if (height.kind == Answer::Cancelled) return;
    if (height.kind == Answer::Refused || !FractalSideFits(height.value)) return RefuseFractal(run);
    shapes.FractalHeight = height.value;
    const FractalDensity density = FractalDensityFor(width.value, height.value);
    const std::string prompt = "Minimum number of cells filled(min:" + std::to_string(density.low) +
                               " Max:" + std::to_string(density.high) + "):";
    const SizeAnswer cells =
        AskSize(game, prompt, "Fractile Density", std::to_string(density.offered));
    if (cells.kind == Answer::Cancelled) return;
    if (cells.kind == Answer::Refused || cells.value < density.low || cells.value > density.high)
        return RefuseFractal(run);
    shapes.FractalCells = cells.value;
    CreateFractile(game, height.value, width.value, cells.value, run.shift != 0 ? -1 : 0);
    FinishShape(run);
}

} // namespace vellumar::mapbuilder
