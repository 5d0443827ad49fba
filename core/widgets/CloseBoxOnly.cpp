#include "core/widgets/CloseBoxOnly.h"

#include <QWidget>
#include <QWindow>
// After QWindow, which it takes as known.
#include <QtGui/qpa/qplatformwindow_p.h>

void OfferCloseBoxOnly(QWidget* window)
{
    if (!window)
        return;
    // The kind is read by the window manager when the window is mapped; Qt
    // keeps it with the window, should its native window be made anew.
    window->winId();
    QWindow* handle = window->windowHandle();
    using X11Window = QNativeInterface::Private::QXcbWindow;
    if (auto* x11 = handle ? handle->nativeInterface<X11Window>() : nullptr)
        x11->setWindowType(X11Window::Toolbar);
}
