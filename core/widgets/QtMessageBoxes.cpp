// Message boxes as the operator sees them: a QMessageBox over the window it is
// for, above the stay-on-top windows, answered by the operator.
#include "core/widgets/QtMessageBoxes.h"

#include "core/MessageBoxes.h"
#include "core/widgets/DialogOwner.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <vector>

namespace {

// The boxes waiting for an answer (on the GUI thread, which alone shows boxes).
struct OpenBox {
    QPointer<QMessageBox> box;
    int defaultButton;
};
std::vector<OpenBox> openBoxes;

QMessageBox::StandardButtons ToQt(int buttons)
{
    QMessageBox::StandardButtons qt;
    if (buttons & MbOk)
        qt |= QMessageBox::Ok;
    if (buttons & MbCancel)
        qt |= QMessageBox::Cancel;
    if (buttons & MbYes)
        qt |= QMessageBox::Yes;
    if (buttons & MbNo)
        qt |= QMessageBox::No;
    return qt;
}

int FromQt(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return MbOk;
    case QMessageBox::Cancel:
        return MbCancel;
    case QMessageBox::Yes:
        return MbYes;
    case QMessageBox::No:
        return MbNo;
    default:
        return MbCancel;
    }
}

QMessageBox::Icon IconOf(MessageBoxKind kind)
{
    switch (kind) {
    case MessageBoxKind::Warning:
        return QMessageBox::Warning;
    case MessageBoxKind::Error:
        return QMessageBox::Critical;
    case MessageBoxKind::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

int ShowWithQt(const MessageBoxRequest& r)
{
    // A program without a desktop (a console tool) cannot show it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(r.text));
        return r.defaultButton;
    }
    // The box belongs to its window and stands above every other while it waits.
    // It lives on the heap: should its window go while it waits (a window that
    // closes on its own), the box goes with it and its default is the answer.
    // A window in its first moments is waited for, so the box opens over it (it may go meanwhile).
    const QPointer<QWidget> requester(r.parent);
    WaitUntilShown(DialogOwner(requester));
    QPointer<QMessageBox> box =
        new QMessageBox(IconOf(r.kind), r.title.isEmpty() ? QApplication::applicationName() : r.title, r.text,
                        ToQt(r.buttons), DialogOwner(requester));
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int defaultButton = int(ToQt(r.defaultButton));
    box->setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    // Texts from outside (a weather answer, a file name) show as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    openBoxes.push_back({box, defaultButton});
    const int shown = box->exec();
    const int answer = box ? FromQt(shown) : r.defaultButton;
    std::erase_if(openBoxes, [&box](const OpenBox& open) { return open.box.isNull() || open.box == box; });
    delete box;
    return answer;
}

void AnswerOpenBoxes()
{
    for (const OpenBox& open : openBoxes)
        if (open.box)
            open.box->done(open.defaultButton);
}

} // namespace

void InstallQtMessageBoxes()
{
    SetMessageBoxPresenter({ShowWithQt, AnswerOpenBoxes});
}
