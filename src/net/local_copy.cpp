#include "net/local_copy.h"

#include "app/app_folders.h"
#include "gamestate/compiled_rule_set.h"
#include "gamestate/game_files.h"
#include "gamestate/local_side_section.h"
#include "gamestate/unit_section.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr int kOldestLocalCopyVersion = 1;

void SayError(Game& game, std::string_view lead, std::string_view reason) {
    game.services.MsgBox2(std::string(lead) + std::string(reason), kMsgBoxOk, "Error", -1);
}

// Only a network game being played has a copy to keep. A message of the game can still
// come after the player has left it (the host's request for the copies, sent in the first
// second of a period as he quit): the tables then hold a game that is no longer remote,
// whose side section lacks the unit-name list a rejoin reads, and the copy saved as he
// left is the one to keep.
bool PlaysNetworkGame(const Game& game) {
    return game.Announcements.RemoteGame != 0 && game.Combat.GameInProgress != 0;
}

void AppendUnitRecord(PackedWriter& out, const Game& game, int16_t unit) {
    const int16_t local = game.LocalPlayer;
    out.I2(unit);
    out.Text(game.Units.UnitName[unit]);
    out.I1(game.Units.LastSeenAt[unit][local].x);
    out.I1(game.Units.LastSeenAt[unit][local].y);
    out.I2(game.Units.LastSeenTime[unit][local]);
}

} // namespace

std::filesystem::path LocalCopyPath(const std::filesystem::path& multiPlayerFolder,
                                    std::string_view gameFileName) {
    return multiPlayerFolder / (std::string(gameFileName) + std::string(kLocalCopyExtension));
}

std::filesystem::path BackupPath(const std::filesystem::path& path) {
    return std::filesystem::path(path.string() + std::string(kBackupSuffix));
}

PackedString PackLocalGameCopy(const Game& game, std::string_view savedAt) {
    const PackedString side = PackUserGameData(game, savedAt);
    if (HoldsSectionError(side)) return side;
    PackedWriter out;
    out.I1(kCurrentFileVersion);
    out.Raw(side);
    if (IsPlayerIndex(game.LocalPlayer))
        for (int16_t unit = 1; unit <= game.Units.UnitCount; ++unit)
            AppendUnitRecord(out, game, unit);
    out.I2(kLocalCopyEnd);
    return out.Data();
}

int16_t UnpackLocalGameCopy(Game& game, std::string_view data) {
    PackedReader in(data, 1);
    const int32_t version = in.Unsigned(1);
    if (in.Failed() || version < kOldestLocalCopyVersion || version > kCurrentFileVersion) return 1;
    game.GameWide.LoadedFileVersion = static_cast<int16_t>(version);
    int32_t position = in.Position();
    if (UnpackUserGameData(game, data, position) != 0) return 1;
    const int16_t local = game.LocalPlayer;
    if (!IsPlayerIndex(local)) return 1;
    PackedReader records(data, position);
    for (;;) {
        const int32_t unit = records.Unsigned(2);
        if (records.Failed()) return 1;
        if (unit == kLocalCopyEnd) return 0;
        const std::string name = records.Text();
        const CellCoord seenAt{records.U1(), records.U1()};
        const int16_t seenTime = records.S2();
        if (records.Failed() || unit < 1 || unit > kMaxRecordUnit) return 1;
        if (!game.Map.InGrid(seenAt.x, seenAt.y)) return 1;
        if (unit > game.Units.UnitCount &&
            !game.Units.ResizeUnitArraysPreserve(static_cast<int16_t>(unit)))
            return 1;
        game.Units.UnitName[unit] = name;
        game.Units.SetLastSeen(unit, local, seenAt);
        game.Units.LastSeenTime[unit][local] = seenTime;
    }
}

bool SaveLocalNetworkGame(Game& game, const std::filesystem::path& path) {
    if (!PlaysNetworkGame(game)) return false;
    const PackedString bytes = PackLocalGameCopy(game, game.services.SaveTimeText());
    std::string error;
    if (HoldsSectionError(bytes))
        error = "a unit's details cannot be written";
    else if (WriteFileAtomically(path, bytes, error) &&
             CopyFileBytes(path, BackupPath(path), error))
        return true;
    SayError(game, "Error saving local file with error ", error);
    return false;
}

int16_t LocalCopySide(const std::filesystem::path& path) {
    std::string data;
    if (!ReadWholeFile(path, data)) return 0;
    PackedReader in(data, 1);
    in.Unsigned(1);                      // the version
    const int32_t side = in.Unsigned(1); // the side section begins with its player
    return in.Failed() || !IsPlayerIndex(side) ? 0 : static_cast<int16_t>(side);
}

bool LoadLocalNetworkGame(Game& game, const std::filesystem::path& path) {
    std::string data;
    if (!ReadWholeFile(path, data)) {
        SayError(game, "Error reading local game file with error ", "the file cannot be read");
        return false;
    }
    if (UnpackLocalGameCopy(game, data) != 0) {
        SayError(game, "Error reading local game file with error ", "the file is damaged");
        return false;
    }
    return true;
}

} // namespace vellumar
