// Message boxes as the operator sees them: a QMessageBox over the window it is
// for, above the stay-on-top windows, answered by the operator.
#include "core/widgets/QtMessageBoxes.h"

#include "core/MessageBoxes.h"
#include "core/widgets/DialogOwner.h"
#include "core/widgets/TitleBarRoom.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cstdio>
#include <vector>

namespace {

// A box wide enough for the window manager to show its whole title. Qt
// fixes a box's size to what its layout needs whenever it lays the box out,
// so the room goes into the layout: the row of buttons, which spans the
// whole box, asks for the width the title needs. Set as the box shows, it
// sizes the box once, before the window manager places it.
class TitledMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            KeepRoomForTitle();
        return QMessageBox::event(event);
    }

private:
    void KeepRoomForTitle()
    {
        auto* buttons = findChild<QDialogButtonBox*>();
        if (!buttons || !layout())
            return;
        const int screenWidth = screen() ? screen()->availableGeometry().width() : 0;
        const QMargins layoutMargins = layout()->contentsMargins();
        const int margins =
            layoutMargins.left() + layoutMargins.right() + contentsMargins().left() + contentsMargins().right();
        const int needed = qMin(WidthForWholeTitle(windowTitle()), screenWidth) - margins;
        if (needed > buttons->minimumSizeHint().width())
            buttons->setMinimumWidth(needed);
    }
};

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
        new TitledMessageBox(IconOf(r.kind), r.title.isEmpty() ? QApplication::applicationName() : r.title, r.text,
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
