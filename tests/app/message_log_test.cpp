// The message box follows the message log: whatever the log cuts from its front leaves the
// box, line ends and characters of any width included, and an emptied log empties it.
#include <QApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "app/message_log.h"
#include "audio/speech_log.h"
#include "support/qt_app.h"

namespace vellumar {
namespace {

// What the box should show for the log's text: UTF-8, one line break per CR LF, and a
// character or line break the cut went into gone whole.
QString Expected(const std::string& log) {
    size_t start = 0;
    while (start < log.size() && (static_cast<unsigned char>(log[start]) & 0xC0) == 0x80)
        ++start;
    if (start < log.size() && log[start] == '\n') ++start; // its CR was cut with the break
    QString text = QString::fromUtf8(log.substr(start));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

class MessageLogBoxTest : public ::testing::Test {
  protected:
    MessageLogBoxTest() {
        box.setEnabled(false);
        log.SetView(&view);
    }
    QApplication& app = test::TestApplication();
    QPlainTextEdit box{QStringLiteral(" ")}; // the box's first text, before any line
    MessageLogBox view{box};
    MessageLog log;
};

TEST_F(MessageLogBoxTest, TheBoxKeepsExactlyWhatTheLogKeeps) {
    // Lines of one-, two- and four-byte characters, so the cuts fall everywhere.
    const std::vector<std::string> words = {"Infantry moves north", "Armée à 12,7",
                                            "\xF0\x9F\x9A\x80 rocket", "x"};
    for (int k = 0; k < 9000; ++k)
        log.AddLine(words[static_cast<size_t>(k) % words.size()] + " " + std::to_string(k),
                    k % 3 == 0);
    ASSERT_LE(log.Text().size(), MessageLog::kKeep + 40);
    EXPECT_EQ(box.toPlainText(), Expected(log.Text()));
    EXPECT_TRUE(box.toPlainText().endsWith(QStringLiteral("x 8999\n")));
}

TEST_F(MessageLogBoxTest, AnEmptiedLogEmptiesTheBoxAndLaterLinesStillArrive) {
    for (const char* line : {"one", "two", "three"})
        log.AddLine(line, false);
    EXPECT_EQ(box.toPlainText(), QStringLiteral(" one\ntwo\nthree\n"));
    log.Clear();
    EXPECT_TRUE(box.toPlainText().isEmpty());
    log.AddLine("four", true);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("*four\n"));
    EXPECT_FALSE(box.isEnabled()); // enabled only for the moment it appends
}

TEST_F(MessageLogBoxTest, ALineThatIsNotUtf8IsShownAndCutAsWindows1252) {
    log.AddLine("caf\xE9", false); // Windows-1252 e acute
    EXPECT_EQ(box.toPlainText(), QString::fromUtf8(" caf\xC3\xA9\n"));
    for (int k = 0; k < 5000; ++k)
        log.AddLine("line " + std::to_string(k), false);
    EXPECT_EQ(box.toPlainText(), Expected(log.Text()));
}

} // namespace
} // namespace vellumar
