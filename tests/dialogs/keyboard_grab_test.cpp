// Keys the window system sent a box's window after the toolkit had destroyed it (the box
// closed under a burst of keys) are not dropped: they go to the window that has the keys now.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "dialogs/keyboard_grab.h"
#include "support/qt_app.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>

namespace vellumar::dialogs {
namespace {

// What the window system's key event names once the program has looked at it.
xcb_window_t KeyWindowSeen(uint8_t type, WId sentTo) {
    xcb_key_press_event_t key{};
    key.response_type = type;
    key.event = static_cast<xcb_window_t>(sentTo);
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &key, &result);
    return key.event;
}

TEST(KeyboardGrab, KeysSentToAGoneBoxGoToTheWindowWithTheKeys) {
    test::TestApplication();
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    WId gone = 0;
    {
        QWidget box;
        box.show();
        gone = box.winId();
    }
    // Offscreen there is no keyboard to take: asking leaves nothing held.
    HoldKeyboardFor(*window.windowHandle());
    EXPECT_FALSE(KeyboardHeld());

    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        EXPECT_EQ(KeyWindowSeen(type, gone), window.winId());
        EXPECT_EQ(KeyWindowSeen(type, window.winId()), window.winId());
    }
    // Other events are the toolkit's as they came.
    EXPECT_EQ(KeyWindowSeen(XCB_BUTTON_PRESS, gone), gone);
}

} // namespace
} // namespace vellumar::dialogs
#endif
