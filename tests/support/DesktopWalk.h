#pragma once

#include "tests/support/TextContrast.h"
#include "tests/support/X11Desktop.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// An operator's walk through a program's windows on an X display with a
// window manager, in the test's own process: every control of every window
// that can be pressed is pressed (buttons, menu-bar menus and their items,
// context menus and their items, double clicks on the program's own
// controls), and whatever that opens is followed and walked in turn:
// windows, dialogs, message boxes, popup menus, also inside the event loops
// of modal dialogs. Qt's own dialogs (files, colours, input, boxes) are
// checked where they open and then closed with their escape answer.
//
// Each window, dialog, box and menu is checked where it opens:
// - it is mapped on top of the window it came from in the window manager's
//   stacking order, and no window stacked above it covers it (a stay-on-top
//   window may cover an ordinary window, never a dialog or box that waits
//   for the operator);
// - a message box stands over the window it belongs to, where the
//   operator's eyes are;
// - its frame lies on the screen;
// - no caption or item text in it is cut (CutTexts);
// - every text in it reads on what is drawn behind it (UnreadableTexts);
// and a screenshot of the whole screen is kept, named after it and the window
// it came from. A press that moved or resized a window has that window
// checked again where it went, and is pressed once more (a toggle undone).
// The walk puts the desktop back after each press: windows the press hid or
// minimised are shown again, windows it opened are hidden after their walk.
//
// Waits are for what the window manager and the program do (a window
// framed, exposed, active), each bounded only against a window that never
// comes. Main thread only.
class DesktopWalk {
public:
    // The faults carry `look` in front; screenshots go into shotsFolder.
    DesktopWalk(const QString& look, const QString& shotsFolder);
    ~DesktopWalk();
    DesktopWalk(const DesktopWalk&) = delete;
    DesktopWalk& operator=(const DesktopWalk&) = delete;

    // A window manager runs on the display.
    bool Ready() const;
    const X11Desktop& Desktop() const { return desktop_; }
    const QStringList& Faults() const { return faults_; }
    int Shots() const { return shots_; }

    // Runs act while every box, dialog and menu that opens meanwhile is
    // followed (one that opens late, as a network answer's box, counts as
    // coming from the window of the last press). Returns act's result.
    bool Watched(const std::function<bool()>& act);
    // Checks every window shown now where it stands, then walks each.
    void Run();

    // The operator's click in a window makes it the active one (a window
    // manager that keeps it from that is waited for only so long).
    void Activate(QWidget* window);
    // Waits until the window manager has mapped and framed the window where
    // the program placed it and the program has drawn it; a fault when it
    // never does. False also when the window went meanwhile.
    bool WaitManaged(QWidget* window);
    void Fault(const QWidget* origin, const QWidget* window, const QString& what);
    // Texts the program draws itself in its own controls, for the contrast check.
    void SetTextFinder(TextFinder finder) { textFinder_ = std::move(finder); }
    const TextFinder& Texts() const { return textFinder_; }
    // Checks that every text of the window reads, as drawn now; `when` says
    // in what state (a view shown, say). A fault is told once.
    void CheckContrast(QWidget* window, const QWidget* origin = nullptr, const QString& when = QString());
    // Keeps a screenshot of the screen, named after the window and what it shows.
    void Shoot(QWidget* window, const QString& what);

    // A window or box as the faults name it.
    static QString Describe(const QWidget* window);
    // The program's shown top-level windows (no menus, tooltips, splash).
    static std::vector<QPointer<QWidget>> VisibleWindows();

private:
    class Watch;
    class Following;
    struct Press {
        QString name;
        std::function<bool()> act; // false when there was nothing to press
    };
    struct PressState {
        bool reopen = false;            // a dialog it opened was closed by a control inside it
        QList<QPointer<QAction>> items; // the items of the menus it opened
    };
    struct Snapshot {
        std::vector<QPointer<QWidget>> windows;
        std::map<const QWidget*, QRect> frames;
        std::map<const QWidget*, QRect> places; // the windows without their frames
    };

    bool WaitFor(const std::function<bool()>& done, QWidget* origin);
    bool WaitExposed(QWidget* window);
    QWidget* WidgetOf(unsigned long id) const;
    bool StaysOnTop(const QWidget* window) const;
    QStringList StackingFaults(const QWidget* window, const QWidget* origin, const QRect& frame) const;
    void CheckStacking(QWidget* window, QWidget* origin, const QRect& frame);
    void CheckPlacement(QWidget* window, QWidget* origin, const QRect& frame);
    void Check(QWidget* window, QWidget* origin, bool opened = true);
    void Shoot(QWidget* window, const QWidget* origin);
    std::vector<Press> PressesOf(QWidget* window);
    void Walk(QWidget* window);
    static Snapshot Take();
    void PressAndFollow(const Press& press, QWidget* origin, bool again = true);
    bool FollowWindows(const Snapshot& before, QWidget* origin);
    void HandleModal(QWidget* modal, QWidget* origin);
    void Close(QWidget* modal);
    void HandlePopup(QWidget* popup, QWidget* origin);
    void CheckMenu(QMenu* menu, QWidget* origin);

    X11Desktop desktop_;
    QString look_;
    QString shotsFolder_;
    QStringList faults_;
    QSet<QString> checked_;
    QSet<QString> unreadable_; // the contrast faults told
    TextFinder textFinder_;
    QSet<QString> walked_;
    QSet<QString> pressed_;         // the presses that found their control and pressed it
    std::map<QString, int> resume_; // a dialog's next control, across its openings
    std::vector<PressState*> states_;
    std::vector<Watch*> watches_; // the watches alive, the newest last
    QPointer<QWidget> lastOrigin_;
    QList<QPointer<QWidget>> following_; // the dialogs and menus being followed now
    int shots_ = 0;
};
