#include "players/uNetRadio.h"

#include "core/WindowMessages.h"
#include "core/uGeneralCommon.h"
#include "core/widgets/WindowControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* StatusLabel(const QString& name)
{
    auto* label = Named<QLabel>(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Station names and titles are shown as they come, ampersands and angle brackets included.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(260);
    return label;
}
} // namespace

// It stays on top, as the windows that may stand over the screen's centre
// (the visualisation, the settings) do: a station's progress is seen.
TFNetRadio::TFNetRadio(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FNetRadio"));
    setWindowTitle(QStringLiteral("Stream"));
    GB = Named<QGroupBox>(QStringLiteral("GB"), QStringLiteral("Currently playing"));
    L1 = StatusLabel(QStringLiteral("L1"));
    L2 = StatusLabel(QStringLiteral("L2"));
    L3 = StatusLabel(QStringLiteral("L3"));
    auto* box = new QVBoxLayout(GB);
    box->addWidget(L1);
    box->addWidget(L2);
    box->addWidget(L3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GB);
    ShowTexts();
    adjustSize();
    CentreOnScreen(this);
    SetNetRadioWindow(this);
}

TFNetRadio::~TFNetRadio()
{
    if (NetRadioWindow() == this)
        SetNetRadioWindow(nullptr);
}

bool TFNetRadio::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() != static_cast<QEvent::Type>(WM_STREAMSTATUS))
        return handled;
    const auto* message = static_cast<const WindowMessageEvent*>(event);
    ApplyStreamStatus(texts_, static_cast<int>(message->WParam()), message->LParam(), message->Text());
    ShowTexts();
    return true;
}

void TFNetRadio::ShowTexts()
{
    L1->setText(texts_.title);
    L2->setText(texts_.status);
    L3->setText(texts_.extra);
}
