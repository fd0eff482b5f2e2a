/*
 * Turns GameOptions into the packed bytes of the settings file and back, and asks the first-run
 * questions when there is no usable file. LoadOptions reads the bytes and UnpackOptions checks
 * their length before it fills any field; failing that, RunFirstRun asks, sets values and saves.
 * The bytes carry no field names, so PackOptions and UnpackOptions must walk the same items in the
 * same order and widths, and the length constants must agree with both.
 */
#include "app/options_file.h"

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "audio/speech.h"
#include "gamestate/atomic_file.h"
#include "world/services.h"

namespace vellumar {
namespace {

constexpr int16_t kUnusedMarker = 46; // item 4: written, read and ignored
constexpr int16_t kEndMarker = 10000; // item 17
// The sum is 1 version + 1 speech kind + 1 marker + 8 booleans + 11 numbers + 12 flags of item 7 +
// 2 UnitListFlags + 1 CarrierSummaryCopy + 4 of item 10 + 2 MusicVolume + 4 of item 12 = 47. A
// field added among these must raise it, or a file cut short would pass the length check.
constexpr int kFixedBytes = 47;       // items 1 to 12 without the account name
constexpr int kEndMarkerBytes = 2;
constexpr int16_t kTransientListBit = 1024;
constexpr int16_t kLastMode = 2; // display modes and turn modes run 0..2
// Items 13 to 16 are in the file only when it is longer than these lengths.
constexpr std::array<int, 4> kLateItemLengths = {49, 50, 51, 52};

constexpr std::string_view kSpeechQuestion = "P:Select the Type of speech you will be using|No "
                                             "Speech|Screen reader (Orca, speech-dispatcher)"
                                             "|eSpeak NG voice";
constexpr std::string_view kBrailleQuestion =
    "Will you be using a Braille Display? This can always be changed later in options.";
constexpr std::string_view kVideoQuestion =
    "Would you like to use the video display?  This can always be changed later in options.  "
    "There is some overhead if used, and so if you do not need it, select 'No'";
constexpr std::string_view kFirstRunHeading = "Vellumar";
constexpr std::string_view kDamagedSettingsNote =
    "The settings file is damaged. Please choose your settings again.";

// The flags of item 7, in file order.
constexpr std::array<int16_t GameOptions::*, 12> kItem7Flags = {
    &GameOptions::LookAroundOnLastMove, &GameOptions::AutoLookAround,
    &GameOptions::AnnounceFullUnit,     &GameOptions::SoundOn,
    &GameOptions::UnitMoveSoundOn,      &GameOptions::MovesLeftCueOn,
    &GameOptions::DamagedCueOn,         &GameOptions::UnitsWithinCueOn,
    &GameOptions::WithinUnitCueOn,      &GameOptions::EnemyNearCueOn,
    &GameOptions::EnemyCueOn,           &GameOptions::UnitNoteCueOn};
// Items 10 and 12.
constexpr std::array<int16_t GameOptions::*, 4> kItem10Numbers = {
    &GameOptions::Option60, &GameOptions::SapiVoice, &GameOptions::SapiRate,
    &GameOptions::SapiVolume};
constexpr std::array<int16_t GameOptions::*, 4> kItem12Flags = {
    &GameOptions::CellReportCoordinates, &GameOptions::CombatBlowByBlow, &GameOptions::Option62,
    &GameOptions::CombatSounds};

// On is -1, not 1. Flags read from the file pass through here, so a stored byte of 1 or 7 also
// comes back as -1.
int16_t Flag(bool on) {
    return on ? -1 : 0;
}

// Reads a signed field; a field the data no longer holds keeps its value.
void ReadSigned(std::string_view bytes, int32_t& position, int width, int16_t& field) {
    if (auto value = UnpackSigned(bytes, position, width)) field = static_cast<int16_t>(*value);
}
void ReadSignedFlag(std::string_view bytes, int32_t& position, int16_t& field) {
    if (auto value = UnpackSigned(bytes, position, 1)) field = Flag(*value != 0);
}

// The length a file needs to hold every item its version byte promises.
size_t RequiredLength(std::string_view bytes) {
    // Asks for one byte of an empty input, which makes it Short.
    if (bytes.empty()) return 1;
    // Any other version byte means the layout without an account name, where items 13 to 16 may be
    // absent: 47 + 2 = 49 bytes are enough.
    if (static_cast<uint8_t>(bytes[0]) != kOptionsFormatVersion)
        return kFixedBytes + kEndMarkerBytes;
    // Positions count from 1, so 2 is the byte after the version, where the account name begins.
    int32_t position = 2;
    const auto account = UnpackString(bytes, position, false, false);
    // An unreadable name gives one byte more than there is, so the caller's comparison must fail.
    if (!account) return bytes.size() + 1;
    // `position - 2` is the size of the name field. If it takes 6 bytes, the file needs 6 + 47 + 4
    // + 2 = 59.
    return static_cast<size_t>(position - 2) + kFixedBytes + kLateItemLengths.size() +
           kEndMarkerBytes;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    // Binary mode, because the content is packed numbers and not text. An empty file still gives
    // true, so LoadOptions tests for that itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The values a first run gives beyond the start-up ones.
void SetFirstRunValues(GameOptions& options, int16_t displayMode) {
    // Fields not named in this function, such as AccountName, BooleanOptions and TurnMode, keep
    // what the caller's `options` held.
    options.NumericOptions[1] = 2;
    options.NumericOptions[2] = 2;
    options.NumericOptions[9] = 1;
    options.NumericOptions[10] = 1;
    options.LookAroundOnLastMove = 0;
    options.AutoLookAround = 0;
    options.AnnounceFullUnit = 0;
    // Starts after the three flags cleared above and turns on the other nine, SoundOn to
    // UnitNoteCueOn. The 3 depends on the order of the table.
    for (size_t k = 3; k < kItem7Flags.size(); ++k)
        options.*kItem7Flags[k] = -1;
    // This is 16384 + 512 + 64 + 4 + 2 + 1. Bit 1024 is not among them, so the clearing in
    // UnpackOptions takes nothing from it.
    options.UnitListFlags = 16967;
    options.CarrierSummaryCopy = 0;
    options.Option60 = 2;
    options.SapiVoice = 0;
    options.SapiRate = 5;
    options.SapiVolume = 85;
    options.MusicVolume = 20;
    options.CellReportCoordinates = -1;
    options.CombatBlowByBlow = 0;
    options.Option62 = -1;
    options.CombatSounds = -1;
    options.DisplayMode = displayMode;
    options.QuickSaveNames = -1;
    options.ListSoundOn = -1;
}

// The speech kind the first letter of the speech question's answer names.
int16_t SpeechKindOfAnswer(std::string_view answer) {
    // Depends on the wording of kSpeechQuestion: "No Speech" and "eSpeak NG voice" are told by N
    // and E, and the screen reader is the default. The cast is needed because toupper is undefined
    // for negative char values.
    switch (answer.empty() ? ' ' : std::toupper(static_cast<unsigned char>(answer[0]))) {
    case 'N':
        return kNoSpeech;
    case 'E':
        return kVoiceSpeech;
    default:
        return kScreenReaderSpeech;
    }
}

LoadOptionsResult RunFirstRun(GameOptions& options, const std::filesystem::path& dataFolder,
                              Services& services, const SpeechSetup& setupSpeech) {
    // The screen reader is set up first so that the question itself can be spoken. `setupSpeech`
    // must hold a function, since calling an empty std::function throws.
    setupSpeech(kScreenReaderSpeech);
    const std::string answer = services.picklist(kSpeechQuestion, 0, "");
    if (answer.empty()) return LoadOptionsResult::Cancelled;
    options.SpeechSystem = ValidSpeechSystem(SpeechKindOfAnswer(answer));
    setupSpeech(options.SpeechSystem);
    // Yes to the Braille question gives 2 and skips the video question; otherwise yes to video
    // gives 1 and no gives 0.
    int16_t display = 2;
    if (services.MsgBox2(kBrailleQuestion, kMsgBoxYesNo, kFirstRunHeading, -1) != kAnswerYes)
        display = services.MsgBox2(kVideoQuestion, kMsgBoxYesNo, kFirstRunHeading, -1) == kAnswerYes
                      ? 1
                      : 0;
    SetFirstRunValues(options, display);
    SaveOptionsFile(options, dataFolder); // a failed write is met again at the next save
    return LoadOptionsResult::FirstRun;
}

} // namespace

int16_t ValidSpeechSystem(int16_t speechSystem) {
    const bool known = speechSystem == kNoSpeech || speechSystem == kScreenReaderSpeech ||
                       speechSystem == kVoiceSpeech;
    return known ? speechSystem : int16_t{kScreenReaderSpeech};
}

PackedString PackOptions(const GameOptions& options) {
    PackedString out;
    AppendIntegerField(out, kOptionsFormatVersion, 1);
    AppendString(out, options.AccountName, false, false);
    AppendIntegerField(out, options.SpeechSystem, 1);
    AppendIntegerField(out, kUnusedMarker, 1);
    // Counts from 1, as does the next loop: element 0 of both arrays is not in the file.
    for (int k = 1; k <= 8; ++k)
        AppendIntegerField(out, options.BooleanOptions[k], 1);
    for (int k = 1; k <= 11; ++k)
        AppendIntegerField(out, options.NumericOptions[k], 1);
    for (auto field : kItem7Flags)
        AppendIntegerField(out, options.*field, 1);
    AppendIntegerField(out, options.UnitListFlags, 2);
    AppendIntegerField(out, options.CarrierSummaryCopy, 1);
    for (auto field : kItem10Numbers)
        AppendIntegerField(out, options.*field, 1);
    AppendIntegerField(out, options.MusicVolume, 2);
    for (auto field : kItem12Flags)
        AppendIntegerField(out, options.*field, 1);
    // Items 13 to 16 are written every time, so a file made here has the full length that
    // RequiredLength asks of version 98.
    AppendIntegerField(out, options.DisplayMode, 1);
    AppendIntegerField(out, options.QuickSaveNames, 1);
    AppendIntegerField(out, options.ListSoundOn, 1);
    AppendIntegerField(out, options.TurnMode, 1);
    AppendIntegerField(out, kEndMarker, 2);
    return out;
}

OptionsRead UnpackOptions(std::string_view bytes, GameOptions& options) {
    // Must stay ahead of the first assignment, since a Short result promises untouched options.
    if (bytes.size() < RequiredLength(bytes)) return OptionsRead::Short;
    // Each Unpack call moves `position` past its field, so a call left out or moved shifts
    // everything after it.
    int32_t position = 1;
    const int32_t version = UnpackUnsigned(bytes, position, 1);
    if (version == kOptionsFormatVersion)
        options.AccountName = UnpackString(bytes, position, false, false).value_or("");
    options.SpeechSystem =
        ValidSpeechSystem(static_cast<int16_t>(UnpackUnsigned(bytes, position, 1)));
    // Steps over the marker byte of item 4; without this call BooleanOptions[1] would be read from
    // it.
    UnpackUnsigned(bytes, position, 1);
    for (int k = 1; k <= 8; ++k)
        ReadSignedFlag(bytes, position, options.BooleanOptions[k]);
    for (int k = 1; k <= 11; ++k)
        ReadSigned(bytes, position, 1, options.NumericOptions[k]);
    for (auto field : kItem7Flags)
        ReadSignedFlag(bytes, position, options.*field);
    ReadSigned(bytes, position, 2, options.UnitListFlags);
    ReadSignedFlag(bytes, position, options.CarrierSummaryCopy);
    for (auto field : kItem10Numbers)
        ReadSigned(bytes, position, 1, options.*field);
    ReadSigned(bytes, position, 2, options.MusicVolume);
    for (auto field : kItem12Flags)
        ReadSignedFlag(bytes, position, options.*field);
    const size_t length = bytes.size();
    // In a file without an account name the length alone tells which late items exist: 49 bytes
    // hold none, 50 add DisplayMode, 51 QuickSaveNames, 52 ListSoundOn and 53 TurnMode. A version
    // 98 file has passed the check for at least 53 and takes all four branches.
    if (length > static_cast<size_t>(kLateItemLengths[0]))
        options.DisplayMode = static_cast<int16_t>(UnpackUnsigned(bytes, position, 1));
    if (length > static_cast<size_t>(kLateItemLengths[1]))
        options.QuickSaveNames = Flag(UnpackUnsigned(bytes, position, 1) != 0);
    if (length > static_cast<size_t>(kLateItemLengths[2]))
        options.ListSoundOn = Flag(UnpackUnsigned(bytes, position, 1) != 0);
    if (length > static_cast<size_t>(kLateItemLengths[3])) {
        options.TurnMode = static_cast<int16_t>(UnpackUnsigned(bytes, position, 1));
    } else {
        // Without a stored turn mode, the CombatBlowByBlow value just read with item 12 is
        // overruled too.
        options.CombatBlowByBlow = 0;
        options.TurnMode = 0;
    }
    // A damaged byte must not leave a mode no screen offers.
    if (options.DisplayMode > kLastMode) options.DisplayMode = 0;
    // A stored mode is an unsigned byte, so only the upper bound needs a test: 2 stays and 3
    // becomes 0.
    if (options.TurnMode > kLastMode) options.TurnMode = 0;
    options.UnitListFlags = static_cast<int16_t>(options.UnitListFlags & ~kTransientListBit);
    UnpackUnsigned(bytes, position, kEndMarkerBytes);
    return OptionsRead::Read;
}

bool SaveOptionsFile(const GameOptions& options, const std::filesystem::path& dataFolder) {
    // The reason for a failure is dropped here; callers learn only that the write failed.
    std::string error;
    return WriteFileAtomically(dataFolder / kOptionsFileName, PackOptions(options), error);
}

LoadOptionsResult LoadOptions(GameOptions& options, const std::filesystem::path& dataFolder,
                              Services& services, const SpeechSetup& setupSpeech) {
    std::string bytes;
    // These cases go to the questions without the damage note, which is kept for a file that has
    // bytes but too few.
    if (!ReadWholeFile(dataFolder / kOptionsFileName, bytes) || bytes.empty())
        return RunFirstRun(options, dataFolder, services, setupSpeech);
    if (UnpackOptions(bytes, options) == OptionsRead::Short) {
        // Speech must be set up before the note, or the player might not hear it.
        setupSpeech(kScreenReaderSpeech);
        services.Say(kDamagedSettingsNote, 0);
        return RunFirstRun(options, dataFolder, services, setupSpeech);
    }
    // `setupSpeech` has not been called on this path; options.SpeechSystem holds the kind to set
    // up.
    return LoadOptionsResult::Loaded;
}

} // namespace vellumar
