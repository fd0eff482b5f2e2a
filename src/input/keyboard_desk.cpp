/*
 * Connects the keyboard layer to the Qt desktop. WireKeyboardDesk installs the callbacks for the
 * period reset, the game summary's clock and the password box, then reads the debug settings into
 * the command key state.
 */
#include "input/keyboard_desk.h"

#include <QCryptographicHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QWidget>

#include "app/app_folders.h"
#include "app/program.h"
#include "app/turn_clock.h"
#include "input/keyboard_reset.h"
#include "world/game.h"

namespace vellumar {
namespace {

constexpr const char* kPeriodCaption = "VLR";

QSettings Store() {
    // QSettings can be neither copied nor moved, so it has to be built directly in the return
    // statement.
    return QSettings(QString::fromUtf8(kStoreApplication.data(), kStoreApplication.size()),
                     QStringLiteral("Vellumar"));
}

void ReadDebugSetting(CommandKeyState& keys) {
    const QSettings store = Store();
    keys.DebugKeysAllowed = store.value(kDebugKeysSetting, false).toBool() ? -1 : 0;
    // Trimmed and lower-cased to match the form DebugLockDigest produces, even if the stored hex
    // was written in capitals.
    keys.DebugLockAnswer =
        store.value(kDebugLockAnswerSetting).toString().trimmed().toLower().toStdString();
}

// The plain (not spoken) box of the debug lock. What is typed is not shown, and only its
// digest leaves the box: the setting keeps the digest of the answer, never the answer.
std::string AskPassword(QWidget& window, std::string_view prompt) {
    bool ok = false;
    const QString typed = QInputDialog::getText(
        &window, QString(), QString::fromUtf8(prompt.data(), static_cast<int>(prompt.size())),
        QLineEdit::Password, QString(), &ok);
    // A cancelled box gives empty text, while an accepted one always gives a digest of 64 hex
    // digits.
    if (!ok) return {};
    return DebugLockDigest(typed.toStdString());
}

} // namespace

std::string DebugLockDigest(std::string_view answer) {
    const QByteArray bytes(answer.data(), static_cast<qsizetype>(answer.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// The callbacks keep references to program, game, window and clock, so all four must outlive their
// last call.
void WireKeyboardDesk(Program& program, Game& game, QWidget& window, const TurnClockState& clock) {
    game.Period.HandOvers.ResetKeyboardState = [&program, &window](Game& g) {
        ResetKeyboardState(program, g);
        window.setWindowTitle(QString::fromLatin1(kPeriodCaption));
    };
    CommandKeyDoors& doors = program.KeyCommands.Doors;
    // Reads the clock and the player's status at each call, so the summary gets the values of that
    // moment.
    doors.SummaryClock = [&game, &clock] {
        GameSummaryClock summary;
        summary.TurnSecondsLeft = clock.TurnSecondsLeft;
        summary.PlayerStatus = game.Combat.PlayerConnectionState;
        return summary;
    };
    doors.AskPassword = [&window](std::string_view prompt) { return AskPassword(window, prompt); };
    ReadDebugSetting(program.KeyCommands);
}

} // namespace vellumar
