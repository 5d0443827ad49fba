/*
 * Sends each box down one chain: an installed handler answers first, then the desktop presenter;
 * with neither, or after AnswerMessageBoxesByDefault, the text goes to stderr and the default
 * button comes back. Handler and presenter are function-local statics, so they exist on first use
 * whatever the start-up order.
 */
#include "core/MessageBoxes.h"

#include <cstdio>

namespace {

MessageBoxHandler& CurrentHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

MessageBoxPresenter& Presenter()
{
    static MessageBoxPresenter presenter;
    return presenter;
}

// Only AnswerMessageBoxesByDefault sets this, and nothing here clears it again.
bool answerByDefault = false;

// Nobody can be asked: the text goes where a console sees it and the box
// takes its default answer.
int AnswerWithoutAsking(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(request.text));
    return request.defaultButton;
}

} // namespace

int ShowMessageBox(const MessageBoxRequest& request)
{
    // A handler wins even after AnswerMessageBoxesByDefault, so a test keeps seeing every box.
    if (CurrentHandler())
        return CurrentHandler()(request);
    if (answerByDefault || !Presenter().show)
        return AnswerWithoutAsking(request);
    return Presenter().show(request);
}

void ShowMessage(const QString& text, QWidget* parent)
{
    ShowMessageBox({MessageBoxKind::Information, QString(), text, MbOk, MbOk, parent});
}

void ShowError(const QString& text, QWidget* parent)
{
    ShowMessageBox({MessageBoxKind::Error, QString(), text, MbOk, MbOk, parent});
}

bool AskYesNo(const QString& text, QWidget* parent, bool defaultYes)
{
    const int answer =
        ShowMessageBox({MessageBoxKind::Question, QString(), text, MbYes | MbNo, defaultYes ? MbYes : MbNo, parent});
    // Any answer but Yes, a default of No included, counts as no.
    return answer == MbYes;
}

void AnswerMessageBoxesByDefault()
{
    answerByDefault = true;
    // The flag is set before the open boxes close, so a box asked for afterwards is never shown.
    if (Presenter().answerOpenBoxes)
        Presenter().answerOpenBoxes();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // The slot is assigned on the next line, so the move leaves nothing behind; the caller can
    // pass the returned handler back in to restore it.
    MessageBoxHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    Presenter() = std::move(presenter);
}
