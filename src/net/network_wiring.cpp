#include "net/network_wiring.h"

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/app_folders.h"
#include "app/desktop_services.h"
#include "app/quit.h"
#include "app/turn_clock.h"
#include "combat/end_of_period.h"
#include "dialogs/select_list.h"
#include "input/command_key_state.h"
#include "input/keyboard_state.h"
#include "menus/menu_engine.h"
#include "net/account_file.h"
#include "net/account_window.h"
#include "net/cell_locks.h"
#include "net/game_menu.h"
#include "net/local_copy.h"
#include "net/net_text.h"
#include "net/network_menus.h"
#include "net/qt_connection.h"
#include "net/server_message_route.h"
#include "net/server_operations.h"
#include "net/single_player_conversion.h"
#include "net/version_check.h"
#include "reports/cell_report.h"
#include "world/game.h"

namespace vellumar {

namespace {

constexpr int kJoinTimerMs = 250;              // the kept join request is answered on the next tick
constexpr int kAccountScreenAfterReplyMs = 50; // a screen a reply opens, once it is handled
constexpr char kClientLogName[] = "clientlog.txt";
constexpr char kMainMenu[] = "MENU//01";
// How long the menu line waits for the account service's answer to a screen: the server
// hashes the password first, which takes a loaded server several seconds; one that has
// not answered by then is not answering.
constexpr double kAccountAnswerSeconds = 30.0;
constexpr int kAnswerPollMs = 50;

QString Setting(const char* key) {
    const QSettings store(QString::fromUtf8(kStoreApplication.data(), kStoreApplication.size()),
                          QStringLiteral("Vellumar"));
    return store.value(QStringLiteral("Network/") + QString::fromUtf8(key)).toString();
}

// The settings as they stand when the player connects: the folders are settled by then.
void RefreshSettings(NetworkSettings& settings, const AppFolders& folders,
                     const std::string& menuAddress) {
    const std::string address = Setting("GameServerAddress").toStdString();
    settings.GameServerAddress = ValidServerAddress(address.empty() ? menuAddress : address);
    const std::string port = TrimSpace(Setting("GameServerPort").toStdString());
    settings.GameServerPort = port.empty() ? std::to_string(kDefaultServerPort) : port;
    settings.AccountFilePath = folders.DataFolder / kAccountFileName;
    settings.ClientLogPath = folders.ProgramFolder / kClientLogName;
}

// The turn files of the multi-player folder as a pick list (the file chooser of a network
// game's reload); the chosen path, "" on Cancel.
std::string ChooseTurnFile(Services& services, const std::filesystem::path& folder,
                           const std::string& title) {
    const std::vector<std::string> names = TurnFileNames(folder);
    std::string spec = "p:" + title;
    for (const std::string& name : names)
        spec += "|" + ListSafe(name);
    const std::string answer = services.picklist(spec, -1, "null");
    const int chosen = std::atoi(answer.c_str());
    if (chosen < 1 || chosen > static_cast<int>(names.size())) return {};
    return (folder / names[static_cast<std::size_t>(chosen) - 1]).string();
}

// What lives as long as the program: the connection, the network game and the timer that
// answers join requests.
class NetworkWiring : public QObject {
  public:
    NetworkWiring(menus::MenuSystem& menus, Game& game, Services& services,
                  const AppFolders& folders, const dialogs::DialogHooks& dialogHooks,
                  QObject* owner)
        : QObject(owner), menus_(menus), game_(game), services_(services), folders_(folders),
          dialogHooks_(dialogHooks),
          connection_(services, NetworkSettings{}, Setting("TrustedCertificate")),
          network_(connection_.Client(), game, Hooks()) {
        connection_.Client().SetGame(&game);
        // A refused login: the main menu, as the map builder opens it.
        connection_.Client().ShowMainMenu = [this] {
            menus_.State().MenuDepth = 1;
            menus_.OpenRootMenu(kMainMenu, 1);
        };
        // Received events wait while the last announcement's sound plays.
        connection_.Client().AnnouncementPlaying = [this] {
            const SoundId last = game_.Cues.LastEventSoundId;
            return last != 0 && services_.IsPlaying(last);
        };
        WireAccountDialogs();
        joinTimer_.setInterval(kJoinTimerMs);
        connect(&joinTimer_, &QTimer::timeout, this, [this] {
            network_.PublishSession();
            network_.TakeDeferredJoin();
        });
        joinTimer_.start();
    }

    NetworkClient& Client() { return connection_.Client(); }
    NetworkGame& Network() { return network_; }
    HookList ListHooks() {
        return HookList("NetworkWiring")
            .Include(Client().ListHooks())
            .Include(vellumar::ListHooks(network_.Hooks()))
            .Include(vellumar::ListHooks(LockHooks()))
            .Include(vellumar::ListHooks(MenuHooks()))
            .Include(vellumar::ListHooks(GameHooks()));
    }
    void Refresh(const std::string& menuAddress) {
        RefreshSettings(Client().Settings(), folders_, menuAddress);
        network_.Hooks().MultiPlayerFolder = folders_.MultiPlayerFolder;
    }

    // The multi-player menu's chat history and game menu.
    NetworkMenuHooks MenuHooks() {
        NetworkMenuHooks hooks;
        hooks.ShowChatHistory = [this] {
            if (auto* desktop = dynamic_cast<DesktopServices*>(&services_))
                DisplayHistory(game_, 1, desktop->Speech().History);
        };
        hooks.OpenGameMenu = [this](menus::MenuSystem& m) { OpenGameMenu(m, network_); };
        return hooks;
    }

    // The game menu's file chooser: the turn files of the multi-player folder.
    GameMenuHooks GameHooks() {
        GameMenuHooks hooks;
        hooks.MultiPlayerFolder = [this] { return folders_.MultiPlayerFolder; };
        hooks.ChooseFile = [this](const std::filesystem::path&, const std::string&,
                                  const std::string& title) {
            return ChooseTurnFile(services_, folders_.MultiPlayerFolder, title);
        };
        return hooks;
    }

  private:
    // The account service's replies open and close the account screens, which speak and
    // ask through the program's dialog hooks.
    void WireAccountDialogs() {
        Client().ShowAccountDialog = [this](AccountDialogKind kind) {
            if (accountWindow_ && !accountWindow_->Closed()) {
                accountWindow_->Layout(kind);
                return;
            }
            // A screen that a reply opens must not stay inside the handling of that reply:
            // the connection would read nothing more (the game's periods, his own finished
            // moves) for as long as the player keeps it open. It opens just after, and
            // after the screen whose request it answers has gone: that one's last events,
            // read as it closes, may bring the reply.
            if (Client().HandlingReceived() || accountWindow_) {
                QTimer::singleShot(kAccountScreenAfterReplyMs, this,
                                   [this, kind] { Client().ShowAccountDialog(kind); });
                return;
            }
            uint8_t awaited = 0;
            {
                AccountWindow window(kind, Client(), services_, dialogHooks_);
                accountWindow_ = &window;
                window.ShowModal();
                awaited = window.AwaitedReply();
            }
            SayMenuLineAfter(awaited);
        };
        Client().CloseAccountDialog = [this] {
            if (accountWindow_) accountWindow_->CloseDialog();
        };
    }

    // The menu under a closed screen has the focus again: the player hears where he is,
    // once the answer to the screen's request (`reply`, 0 for none) has been said, which
    // the next key would cut if it came after. A screen that a reply opened closes inside
    // that reply's handling, so the answer is awaited on a timer, not in a wait.
    void SayMenuLineAfter(uint8_t reply) {
        // A period that began meanwhile closed that menu: he is back on the map.
        auto sayMenuLine = [this] {
            if (menus_.IsOpen())
                menus_.ListMenuClick();
            else
                SayCursorPlace(game_);
        };
        if (reply == 0) return sayMenuLine();
        const double until = services_.MonotonicSeconds() + kAccountAnswerSeconds;
        auto* poll = new QTimer(this);
        poll->setInterval(kAnswerPollMs);
        connect(poll, &QTimer::timeout, this, [this, poll, reply, until, sayMenuLine] {
            if (!Client().ReceivedOperationFlags[reply] && services_.MonotonicSeconds() < until)
                return;
            poll->stop();
            poll->deleteLater();
            sayMenuLine();
        });
        poll->start();
    }

    NetworkGameHooks Hooks() {
        NetworkGameHooks hooks;
        hooks.CloseListBox = [this] { menus_.CloseListBox(); };
        hooks.RequestEndTurn = [this] { QTimer::singleShot(0, this, [this] { EndTurn(game_); }); };
        hooks.NetworkGameStarted = [this] { InstallLocksOnce(); };
        return hooks;
    }

    // A lock wait runs on while a spoken dialog is up, and locks nothing while the units of
    // a finished period complete their moves.
    CellLockHooks LockHooks() {
        CellLockHooks hooks;
        auto* desktop = dynamic_cast<DesktopServices*>(&services_);
        hooks.DialogOpen = [desktop] {
            return desktop != nullptr && desktop->Dialogs().State().DialogUpState != 0;
        };
        hooks.FinishingPeriod = [this] { return game_.Announcements.QuietFlag != 0; };
        return hooks;
    }

    void InstallLocksOnce() {
        if (locksInstalled_) return;
        locksInstalled_ = true;
        InstallNetworkCellLocks(game_, Client(), services_, LockHooks(),
                                [this] { return network_.IsHost(); });
    }

    menus::MenuSystem& menus_;
    Game& game_;
    Services& services_;
    const AppFolders& folders_;
    const dialogs::DialogHooks& dialogHooks_;
    NetworkConnection connection_;
    NetworkGame network_;
    QTimer joinTimer_;
    bool locksInstalled_ = false;
    QPointer<AccountWindow> accountWindow_;
};

// The turn clock reconnects a network game whose connection dropped (every reconnect
// interval, while the game is played) and hears the host's count of the period's seconds.
void WireTurnClock(TurnClockNetwork& clock, NetworkClient& client, NetworkGame& network) {
    clock.Connected = [&client] { return client.Connected(); };
    clock.Reconnect = [&client, &network] {
        network.ReconnectToGame();
        return client.Connected();
    };
    clock.TakeHostSecondsLeft = [&network] {
        return std::exchange(network.Batch.TurnSecondsLeft, std::nullopt);
    };
    clock.ReconnectInterval = client.Settings().ReconnectInterval;
}

void WireQuit(QuitHost& quit, NetworkClient& client, NetworkGame& network) {
    quit.WaitForServerReply = [&client](uint8_t operation) {
        return client.WaitForServerReply(client.Settings().ReconnectInterval, operation);
    };
    quit.SayOperationTimedOut = [&client] { client.SayOperationTimedOut(); };
    quit.UserRecordCount = [&client] { return static_cast<int>(client.lists.Users.size()); };
    quit.OwnHandle = [&client] { return client.session.OwnHandle; };
    quit.TransferHosting = [&network] { network.TransferHosting(); };
}

} // namespace

std::function<HookList()> WireNetwork(menus::MenuSystem& menus, Game& game, Services& services,
                                      const AppFolders& folders,
                                      const dialogs::DialogHooks& dialogHooks, QObject* owner,
                                      CommandKeyDoors& doors, KeyboardHooks& keys,
                                      TurnClockNetwork& turnClock, QuitHost& quitHost) {
    auto* wiring = new NetworkWiring(menus, game, services, folders, dialogHooks, owner);
    NetworkClient& client = wiring->Client();
    NetworkGame& network = wiring->Network();
    if (auto* route = dynamic_cast<ServerMessageRoute*>(&services)) {
        route->OnQueueServerMessage = [&client](int16_t op, std::string_view data, bool flush) {
            client.QueueServerMessage(static_cast<uint8_t>(op), data, flush);
        };
        route->OnSendGameMessage = [&client](int16_t op, int16_t gameOp, std::string_view target,
                                             std::string_view from, std::string_view data) {
            client.SendGameMessage(static_cast<uint8_t>(op), static_cast<uint8_t>(gameOp), target,
                                   from, data);
        };
    }

    doors.ReplyToChat = [&client] { client.ReplyToChat(); };
    keys.ProcessIncomingData = [&client](int16_t callerCode) {
        client.ProcessIncomingData(callerCode);
    };
    WireTurnClock(turnClock, client, network);
    WireQuit(quitHost, client, network);

    EndOfPeriodHandOvers& period = game.Period.HandOvers;
    period.RefreshConnectionMarks = [&network](Game&) { network.RefreshConnectionMarks(); };
    period.SendEndOfTurn = [&network](Game&) { network.SendEndOfTurn(); };
    period.SaveLocalNetworkGame = [&folders](Game& g) {
        SaveLocalNetworkGame(g, LocalCopyPath(folders.MultiPlayerFolder, g.GameWide.GameName));
    };
    period.MakeSinglePlayerCopy = [&folders](Game& g) {
        MakePendingSinglePlayerCopy(g, folders.SinglePlayerFolder);
    };
    // A network game made with the new-game wizard is offered on the server by its host.
    menus.Hooks().beginHosting = [&network](std::string_view description, uint8_t status) {
        network.BeginHosting(std::string(description), status);
    };

    std::vector<menus::MenuRoute> routes = NetworkMenuRoutes(client, wiring->MenuHooks());
    // The main menu's "MENU//MU" opens the multi-player menu through its screen hook.
    const auto multi = std::find_if(routes.begin(), routes.end(),
                                    [](const menus::MenuRoute& r) { return r.lo == "MENU//MU"; });
    if (multi != routes.end()) {
        auto handler = std::move(multi->handler);
        routes.erase(multi);
        menus.Hooks().multiPlayerMenu = [&menus, wiring, handler] {
            wiring->Refresh(menus.Hooks().gameServerAddress);
            menus::MenuCall call;
            call.id = "MENU//MU";
            handler(menus, call);
            if (call.passTo) menus.MenuRoutine(*call.passTo, 0);
        };
    }
    menus.AddRoutes(std::move(routes));

    menus.AddRoutes(GameMenuRoutes(network, wiring->GameHooks()));
    return [wiring] { return wiring->ListHooks(); };
}

} // namespace vellumar
