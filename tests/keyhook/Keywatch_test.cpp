/*
 * Tests the Ctrl+F12 emergency key on two levels. EmergencyKeyState is fed made-up key events and
 * must report one firing per qualifying F12 release. The watcher library libKeywatch.so is then
 * loaded, installed on an Xvfb display of the test's own and told to post into a PostBox from its
 * own thread, while xdotool types keys at an X11FocusWindow holding the focus. SetUp loads the
 * library, opens the focus window and installs the watch in that order, and TearDown removes the
 * watch before the window goes. PostsOf ends each batch with a Ctrl+F12 marker to know when its
 * posts have arrived, and CheckNoStrayPosts compares the total with what the keys and markers
 * should have posted.
 */
#include "keyhook/Keywatch.h"
#include "keyhook/EmergencyKeyState.h"
#include "tests/support/X11FocusWindow.h"
#include "tests/support/XvfbServer.h"

#include <QDeadlineTimer>
#include <QLibrary>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Role = EmergencyKeyState::Role;

// Keycodes handed to EmergencyKeyState; a code beyond its range, as 300 is in the last case, is
// ignored.
constexpr unsigned ControlL = 37;
constexpr unsigned ControlR = 105;
constexpr unsigned F12 = 96;
constexpr unsigned OtherF12 = 200; // a second key that carries F12

struct KeyEvent {
    Role role;
    unsigned keycode;
    bool pressed;
};

// Each sequence gets a fresh state, so cases cannot leak held keys into one another; the count is
// how many OnKey calls returned true.
int Fired(const std::vector<KeyEvent>& events)
{
    EmergencyKeyState state;
    int fired = 0;
    for (const KeyEvent& event : events)
        fired += state.OnKey(event.role, event.keycode, event.pressed) ? 1 : 0;
    return fired;
}

KeyEvent Down(Role role, unsigned keycode)
{
    return {role, keycode, true};
}

KeyEvent Up(Role role, unsigned keycode)
{
    return {role, keycode, false};
}

} // namespace

// It fires on the release of an F12 key if a Control key was down at some moment while that F12
// was held; auto-repeat presses add nothing, and each F12 key fires on its own.
TEST(EmergencyKeyState, FiresOncePerReleaseOfF12WithControlHeld)
{
    struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        int fired;
    };
    const Case cases[] = {
        {"ctrl held, F12 pressed and released",
         {Down(Role::Control, ControlL), Down(Role::F12, F12), Up(Role::F12, F12), Up(Role::Control, ControlL)},
         1},
        {"F12 held with auto-repeat, then released",
         {Down(Role::Control, ControlL), Down(Role::F12, F12), Down(Role::F12, F12), Down(Role::F12, F12),
          Up(Role::F12, F12)},
         1},
        {"control let go a moment before F12",
         {Down(Role::Control, ControlL), Down(Role::F12, F12), Up(Role::Control, ControlL), Up(Role::F12, F12)},
         1},
        {"control let go before F12 went down",
         {Down(Role::Control, ControlL), Up(Role::Control, ControlL), Down(Role::F12, F12), Up(Role::F12, F12)},
         0},
        {"a chord, then F12 alone",
         {Down(Role::Control, ControlL), Down(Role::F12, F12), Up(Role::Control, ControlL), Up(Role::F12, F12),
          Down(Role::F12, F12), Up(Role::F12, F12)},
         1},
        {"F12 alone", {Down(Role::F12, F12), Up(Role::F12, F12)}, 0},
        {"control pressed only after F12 went down",
         {Down(Role::F12, F12), Down(Role::Control, ControlR), Up(Role::F12, F12)},
         1},
        {"one control let go, the other still held",
         {Down(Role::Control, ControlL), Down(Role::Control, ControlR), Up(Role::Control, ControlL),
          Down(Role::F12, F12), Up(Role::F12, F12)},
         1},
        {"a release without its press", {Down(Role::Control, ControlL), Up(Role::F12, F12)}, 0},
        {"twice in a row",
         {Down(Role::Control, ControlL), Down(Role::F12, F12), Up(Role::F12, F12), Down(Role::F12, F12),
          Up(Role::F12, F12)},
         2},
        {"two keys carrying F12",
         {Down(Role::Control, ControlL), Down(Role::F12, F12), Down(Role::F12, OtherF12), Up(Role::F12, OtherF12),
          Up(Role::F12, F12)},
         2},
        {"a keycode out of range", {Down(Role::Control, ControlL), Down(Role::F12, 300), Up(Role::F12, 300)}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fired(c.events), c.fired) << c.what;
}

// KeepOnly forgets held keys no longer in the given sets, so the held left Control no longer
// counts and the F12 release does not fire.
TEST(EmergencyKeyState, KeysThatLoseTheirRoleAreNoLongerHeld)
{
    EmergencyKeyState state;
    state.OnKey(Role::Control, ControlL, true);
    // The key map changes: keycode 37 is no Control key any more, so its
    // release will never be seen as one.
    EmergencyKeyState::KeySet controls;
    controls.set(ControlR);
    EmergencyKeyState::KeySet f12s;
    f12s.set(F12);
    state.KeepOnly(controls, f12s);
    state.OnKey(Role::F12, F12, true);
    EXPECT_FALSE(state.OnKey(Role::F12, F12, false));
}

// ---- The watcher library on an X server of the test's own -----------------------------------

namespace {

struct Posted {
    int message;
    long wParam;
    long lParam;
};

// What the library posted, from its watcher thread.
class PostBox {
public:
    // Matches the library's callback; target is the PostBox given to install, and the lock is
    // needed because calls come from the watcher thread while the test reads.
    static void Post(void* target, int message, long wParam, long lParam)
    {
        auto* box = static_cast<PostBox*>(target);
        std::lock_guard lock(box->mutex_);
        box->posted_.push_back({message, wParam, lParam});
        box->threads_.push_back(QThread::currentThread());
    }

    // Returns a copy taken under the lock, so the caller can count and slice it while further
    // posts arrive.
    std::vector<Posted> Taken()
    {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    // False as soon as any post ran on the thread that asks.
    bool AllFromOtherThreads()
    {
        std::lock_guard lock(mutex_);
        for (QThread* thread : threads_) {
            if (thread == QThread::currentThread())
                return false;
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<Posted> posted_;
    std::vector<QThread*> threads_;
};

QString WatcherLibraryPath()
{
    return qEnvironmentVariable("ZELMAR_TEST_PROGRAM_DIR") + QStringLiteral("/libKeywatch.so");
}

class KeywatchOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Started()) << "Xvfb did not start";
        library.setFileName(WatcherLibraryPath());
        ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
        // Both entry points are found by their exported names and cast to the function types the
        // header declares.
        install = reinterpret_cast<KeywatchInstallFunction>(library.resolve(KEYWATCH_INSTALL_NAME));
        remove = reinterpret_cast<KeywatchRemoveFunction>(library.resolve(KEYWATCH_REMOVE_NAME));
        ASSERT_TRUE(install && remove);
        focus = std::make_unique<X11FocusWindow>(server.Display());
        ASSERT_TRUE(focus->Open());
        // The watch is given the private display's name, the callback and the box as its target; a
        // null handle means no watch.
        watch = install(server.Display().toLocal8Bit().constData(), &PostBox::Post, &box);
        ASSERT_NE(watch, nullptr);
    }

    void TearDown() override
    {
        // A test that removed the watch itself has set watch to null, so it is not removed twice.
        if (watch)
            remove(watch);
        focus.reset();
    }

    // Sends the keys to whatever has the focus, then a marker that posts once
    // (Ctrl+F12), and waits for the posts the keys should give and the
    // marker's. The posts of the keys come back, the marker's left out. A key
    // that posts too often shows at the latest in the count at the end
    // (CheckNoStrayPosts); one that does not post makes the wait run out.
    std::vector<Posted> PostsOf(const QStringList& keys, size_t expected)
    {
        const size_t before = box.Taken().size();
        EXPECT_TRUE(focus->HasFocus());
        EXPECT_TRUE(RunXdotool(server, keys));
        EXPECT_TRUE(RunXdotool(server, {"key", "ctrl+F12"}));
        markers_ += 1;
        expected_ += expected;
        const QDeadlineTimer deadline(20000);
        // Waits for the expected posts plus the marker's, e.g. with 3 earlier posts and 1
        // expected, for 5 in all.
        while (box.Taken().size() < before + expected + 1 && !deadline.hasExpired())
            QThread::msleep(5);
        std::vector<Posted> all = box.Taken();
        if (all.size() <= before)
            return {};
        // Drops the last post, the marker's, and returns only what this batch of keys added.
        return std::vector<Posted>(all.begin() + qsizetype(before), all.end() - 1);
    }

    // Every post so far came from the keys and the markers, none more.
    void CheckNoStrayPosts()
    {
        ASSERT_TRUE(RunXdotool(server, {"key", "ctrl+F12"}));
        markers_ += 1;
        const QDeadlineTimer deadline(20000);
        // In the first test 1 expected post and 2 markers must give exactly 3 posts; a stray post
        // makes the count higher.
        while (box.Taken().size() < expected_ + markers_ && !deadline.hasExpired())
            QThread::msleep(5);
        EXPECT_EQ(box.Taken().size(), expected_ + markers_);
    }

    XvfbServer server;
    QLibrary library;
    KeywatchInstallFunction install = nullptr;
    KeywatchRemoveFunction remove = nullptr;
    std::unique_ptr<X11FocusWindow> focus;
    PostBox box;
    void* watch = nullptr;

private:
    size_t expected_ = 0;
    size_t markers_ = 0;
};

} // namespace

TEST_F(KeywatchOnXvfb, CtrlF12PostsTheMessageOnceAndLeavesTheKeyToTheFocusedWindow)
{
    const std::vector<Posted> posted = PostsOf({"key", "ctrl+F12"}, 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 1026);
    EXPECT_EQ(posted[0].wParam, 123);
    EXPECT_EQ(posted[0].lParam, 0);
    EXPECT_TRUE(box.AllFromOtherThreads());
    // The focused program received every F12 press and release, the markers' too.
    CheckNoStrayPosts();
    focus->ReadEvents();
    // One F12 press from the keys and one from each of the two markers: the watch leaves every F12
    // to the focused window.
    EXPECT_EQ(focus->F12Presses(), 3);
    EXPECT_EQ(focus->F12Releases(), 3);
}

TEST_F(KeywatchOnXvfb, OtherCombinationsOfTheKeys)
{
    struct Case {
        const char* what;
        QStringList keys;
        size_t posts;
    };
    // Extra modifiers such as Shift or Alt do not stop the post; keys other than F12 never post.
    const Case cases[] = {
        {"F12 alone", {"key", "F12"}, 0},
        {"ctrl+shift+F12", {"key", "ctrl+shift+F12"}, 1},
        {"ctrl+alt+F12", {"key", "ctrl+alt+F12"}, 1},
        {"control let go before F12 went down", {"key", "ctrl", "F12"}, 0},
        {"control let go a moment before F12",
         {"keydown", "ctrl", "keydown", "F12", "keyup", "ctrl", "keyup", "F12"},
         1},
        {"F12 held down", {"keydown", "ctrl", "keydown", "F12", "keydown", "F12", "keyup", "F12", "keyup", "ctrl"}, 1},
        {"other keys", {"key", "a", "ctrl+a", "F11", "ctrl+F11"}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostsOf(c.keys, c.posts).size(), c.posts) << c.what;
    CheckNoStrayPosts();
}

TEST_F(KeywatchOnXvfb, NothingIsPostedAfterTheWatchIsRemoved)
{
    remove(watch);
    watch = nullptr;
    // With the watch removed before typing, the count must not move.
    const size_t before = box.Taken().size();
    ASSERT_TRUE(RunXdotool(server, {"key", "ctrl+F12"}));
    // The watch is gone and its thread joined: nothing can come later.
    EXPECT_EQ(box.Taken().size(), before);
}

TEST(Keywatch, NoDisplayNoWatch)
{
    QLibrary library(WatcherLibraryPath());
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    auto install = reinterpret_cast<KeywatchInstallFunction>(library.resolve(KEYWATCH_INSTALL_NAME));
    auto remove = reinterpret_cast<KeywatchRemoveFunction>(library.resolve(KEYWATCH_REMOVE_NAME));
    ASSERT_TRUE(install && remove);
    PostBox box;
    // A display nobody serves.
    EXPECT_EQ(install(":65000", &PostBox::Post, &box), nullptr);
    EXPECT_EQ(install(":65000", nullptr, &box), nullptr);
    remove(nullptr);
}
