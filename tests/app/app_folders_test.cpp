/*
 * Runs the start-up settling of the data folder against a throwaway directory tree, then checks
 * the command line's request to initialise and the parsing of the names database. In the folder
 * cases the remembered path is one optional string in the fixture, reached through the store's
 * callbacks, and answers to message and input boxes are given in advance. Such a case prepares
 * disk, path and answers first, calls Settle, then compares the results. The database cases use no
 * fixture.
 */
#include "app/app_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/names_database.h"
#include "support/recording_services.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("vellumar-folders-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off never reached TearDown, so its files may still lie here and
        // would spoil a first run.
        fs::remove_all(root);
        program = root / "Vellumar";
        documents = root / "Documents";
        fs::create_directories(program / "Unit Definitions");
        fs::create_directories(documents);
        std::ofstream(program / "tutorial.sf") << "tutorial";
        std::ofstream(program / "Unit Definitions" / "default.txt") << "rules";
        store.Read = [this] { return stored; };
        store.Write = [this](const std::string& path) { stored = path; };
        store.Forget = [this] { stored.reset(); };
        host.DocumentsFolder = documents;
        host.SetupSpeech = [this](int16_t kind) { speechSetUps.push_back(kind); };
    }
    void TearDown() override { fs::remove_all(root); }
    // Speech and progress are changed by the call as well as passed in: a first run turns 1 and 0
    // into 3 and 88.
    FolderSteps Settle() {
        return SettleFolders(folders, program, store, host, services, speech, progress);
    }

    fs::path root, program, documents;
    std::optional<std::string> stored;
    DataFolderStore store;
    FirstRunHost host;
    AppFolders folders;
    test::RecordingServices services;
    int16_t speech = 1;
    int16_t progress = 0;
    std::vector<int16_t> speechSetUps;
};

TEST_F(FoldersTest, FirstRunAsksSpeechAndFolderThenMakesEverything) {
    services.AnswerMsgBox(kAnswerYes, "eSpeak NG voice");
    // No keeps the proposed folder and goes on to the confirmation; Yes would bring the input box
    // for another place.
    services.AnswerMsgBox(kAnswerNo, "Vellumar Data is currently set as your game data folder");
    services.AnswerMsgBox(kAnswerYes, "as your Vellumar data folder");
    ASSERT_EQ(Settle(), FolderSteps::Settled);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(speech, 3);
    EXPECT_EQ(speechSetUps, (std::vector<int16_t>{1, 3}));
    EXPECT_TRUE(services.SoundPlayed("screenQuery.wav"));
    const fs::path data = documents / "Vellumar Data";
    EXPECT_EQ(stored, data.string());
    EXPECT_EQ(folders.DataFolder, data);
    for (const char* sub :
         {"sounds", "MultiPlayer", "SinglePlayer", "YourCustomMaps", "YourUnitDefinitions"})
        EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
    EXPECT_TRUE(fs::exists(data / "SinglePlayer" / "tutorial.sf"));
    EXPECT_TRUE(fs::exists(data / "YourUnitDefinitions" / "default.txt"));
    EXPECT_EQ(progress, 88);
}

TEST_F(FoldersTest, StoredFolderAsksNothingRemakesSubFoldersAndKeepsTheTutorial) {
    const fs::path data = documents / "Mine";
    fs::create_directories(data / "SinglePlayer");
    // This text differs from the program's copy, which reads "tutorial", so overwriting the
    // player's file would show below.
    std::ofstream(data / "SinglePlayer" / "tutorial.sf") << "saved by the player";
    stored = data.string();
    ASSERT_EQ(Settle(), FolderSteps::Settled);
    EXPECT_TRUE(services.asked.empty());
    EXPECT_TRUE(fs::is_directory(data / "YourCustomMaps"));
    std::ifstream in(data / "SinglePlayer" / "tutorial.sf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "saved by the player");
}

// The path may be stored only once the folder is confirmed, or the next start would take it
// without asking.
TEST_F(FoldersTest, CancelAtTheFolderQuestionStoresNothing) {
    services.AnswerMsgBox(kAnswerNo);
    services.AnswerMsgBox(kAnswerCancel, "is currently set");
    EXPECT_EQ(Settle(), FolderSteps::Cancelled);
    EXPECT_FALSE(stored.has_value());
}

TEST_F(FoldersTest, MissingDocumentsFolderIsMadeAndNothingGoesToTheProgramFolder) {
    fs::remove_all(documents);                    // a fresh account without a documents folder
    stored = (root / "gone" / "deeper").string(); // not a folder: the questions come
    services.AnswerMsgBox(kAnswerNo);
    services.AnswerMsgBox(kAnswerNo, "is currently set");
    services.AnswerMsgBox(kAnswerYes, "Documents/Vellumar Data as your Vellumar data folder");
    ASSERT_EQ(Settle(), FolderSteps::Settled);
    const fs::path data = documents / "Vellumar Data";
    EXPECT_EQ(folders.DataFolder, data);
    EXPECT_EQ(folders.SinglePlayerFolder, data / "SinglePlayer");
    EXPECT_TRUE(fs::is_directory(data / "YourUnitDefinitions"));
    EXPECT_EQ(stored, data.string());
}

TEST_F(FoldersTest, FolderThatCannotBeMadeIsReportedAndAskedAgain) {
    // A regular file cannot hold a folder, so making blocked/Vellumar Data has to fail.
    std::ofstream(root / "blocked") << "a file where a folder should go";
    services.AnswerMsgBox(kAnswerNo);
    services.AnswerMsgBox(kAnswerYes, "is currently set");
    // The input box takes the parent folder: the program adds Vellumar Data itself, as the next
    // question shows.
    services.AnswerInputBox((root / "blocked").string());
    services.AnswerMsgBox(kAnswerYes, "blocked/Vellumar Data as your");
    // The expected text stops at the colon because the system's own wording of the error follows
    // it.
    services.AnswerMsgBox(kAnswerOk, "Could not make the folder " +
                                         (root / "blocked" / "Vellumar Data").string() + ": ");
    // After the failure the folder question returns but the voice question does not, so the single
    // No above covers the voice.
    services.AnswerMsgBox(kAnswerNo, "is currently set");
    services.AnswerMsgBox(kAnswerYes, "as your Vellumar data folder");
    ASSERT_EQ(Settle(), FolderSteps::Settled);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(folders.DataFolder, documents / "Vellumar Data");
    EXPECT_NE(folders.SinglePlayerFolder, program);
}

TEST_F(FoldersTest, FailedSubFolderIsReportedAndForgetsTheFolder) {
    const fs::path data = documents / "Mine";
    fs::create_directories(data);
    std::ofstream(data / "SinglePlayer") << "a file in the way";
    stored = data.string();
    services.AnswerMsgBox(kAnswerOk, "Trapped error ");
    services.AnswerMsgBox(kAnswerOk, "Trapped error ");
    // Settling still ends as Settled after both reports; the remembered path is dropped, so the
    // next start has none to reuse.
    ASSERT_EQ(Settle(), FolderSteps::Settled);
    EXPECT_TRUE(services.asked[0].text.ends_with(" 83"));
    EXPECT_TRUE(services.asked[1].text.ends_with(" 87"));
    EXPECT_FALSE(stored.has_value());
}

// Opening the target for writing before the source proves readable would already empty it, so the
// kept text checks the order too.
TEST_F(FoldersTest, CopyOfAMissingFileIsAnErrorAndLeavesTheTarget) {
    std::ofstream(root / "target") << "kept";
    std::string error;
    EXPECT_FALSE(CopyFileBytes(root / "nothing", root / "target", error));
    EXPECT_FALSE(error.empty());
    std::ifstream in(root / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

// The word is looked for inside each argument, so /init and reInitialise both match through
// "init".
TEST(Folders, InitAnywhereInAnyCase) {
    EXPECT_TRUE(CommandLineAsksInit({"vellumar", "/init"}));
    EXPECT_TRUE(CommandLineAsksInit({"vellumar", "reInitialise"}));
    EXPECT_FALSE(CommandLineAsksInit({"vellumar", "--fast"}));
    // Only the arguments count, never the program's own path.
    EXPECT_FALSE(CommandLineAsksInit({"/opt/init/vellumar"}));
    EXPECT_FALSE(CommandLineAsksInit({"/home/Initial/bin/vellumar", "--fast"}));
    EXPECT_TRUE(CommandLineAsksInit({"/opt/init/vellumar", "INIT"}));
    EXPECT_FALSE(CommandLineAsksInit({}));
    EXPECT_EQ(DataFolderName(), "Vellumar Data");
}

// Lines that begin with = part the sections, with or without more text after the sign: first
// words, second words, options, then a rest that is not read. From "Speech: 65,05" the outer
// blanks go, 65 becomes the Id, 05 the Kind 5, and the text keeps its trailing blank. The lone x
// carries no numbers and is dropped.
TEST(NamesDatabase, ReadsWordsAndOptionLines) {
    const NamesDatabase db = ParseNamesDatabase({"Amber, \"Ash, the\",Birch", "=", "bank", "= end",
                                                 "  Speech: 65,05  ", "x", "=", "Ignored: 01,01"});
    EXPECT_EQ(db.FirstNameWords, (std::vector<std::string>{"Amber", "Ash, the", "Birch"}));
    EXPECT_EQ(db.SecondNameWords, (std::vector<std::string>{"bank"}));
    ASSERT_EQ(db.OptionLines.size(), 1u);
    EXPECT_EQ(db.OptionLines[0].Text, "Speech: ");
    EXPECT_EQ(db.OptionLines[0].Id, 65);
    EXPECT_EQ(db.OptionLines[0].Kind, 5);
}

TEST(NamesDatabase, TheProgramsDatabaseReadsWhole) {
    NamesDatabase db;
    ASSERT_TRUE(ReadNamesDatabase(fs::path(VELLUMAR_PROGRAM_DIR) / "database1.db", db));
    EXPECT_FALSE(db.FirstNameWords.empty());
    EXPECT_FALSE(db.SecondNameWords.empty());
    // Stops the case when the list is empty, since the next check reads its first element.
    ASSERT_FALSE(db.OptionLines.empty());
    EXPECT_EQ(db.OptionLines[0].Text, "Speech: ");
    for (const OptionLine& line : db.OptionLines) {
        EXPECT_GE(line.Kind, 1) << line.Text;
        EXPECT_LE(line.Kind, 11) << line.Text;
    }
}

TEST(NamesDatabase, DamagedFileIsRefused) {
    const fs::path file = fs::temp_directory_path() / "vellumar-damaged-database1.db";
    std::ofstream(file, std::ios::binary) << "/3\r\nnot scrambled\r\n";
    NamesDatabase db;
    EXPECT_FALSE(ReadNamesDatabase(file, db));
    fs::remove(file);
}

} // namespace
} // namespace vellumar
