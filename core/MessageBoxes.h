#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message box of the program goes through ShowMessageBox, so that one
// place decides how a box is shown and a test can answer boxes and read their
// texts instead of blocking on a modal dialog.
enum class MessageBoxKind {
    Information,
    Warning,
    Error,
    Question
};

enum MessageBoxButton : int {
    MbOk = 0x1,
    MbCancel = 0x2,
    MbYes = 0x4,
    MbNo = 0x8,
};

struct MessageBoxRequest {
    MessageBoxKind kind = MessageBoxKind::Information;
    QString title;
    QString text;
    int buttons = MbOk;       // MessageBoxButton flags offered
    int defaultButton = MbOk; // the answer when nobody can be asked
    // The window the box is for; without one (or while it is hidden) the box
    // belongs to the active window (see DialogOwner).
    QWidget* parent = nullptr;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows the box and returns the MessageBoxButton pressed.
int ShowMessageBox(const MessageBoxRequest& request);

// Shortcuts for the common boxes.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& text, QWidget* parent = nullptr);
bool AskYesNo(const QString& text, QWidget* parent = nullptr, bool defaultYes = false);

// For a program told to end (a signal): every open box closes with its
// default answer and later boxes are answered so without being shown, so the
// end never waits for an operator who is not there.
void AnswerMessageBoxesByDefault();

// Replaces the way boxes are shown; returns the previous handler. Without a
// handler, a box goes to the presenter below, and without one it is written
// to stderr and answered with its default button.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// How boxes are shown on the desktop (core/widgets/QtMessageBoxes installs
// it): show one box and return the button pressed, and close every open box
// with its default answer.
struct MessageBoxPresenter {
    MessageBoxHandler show;
    std::function<void()> answerOpenBoxes;
};
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
