#include "shell/uClock.h"
#include "core/Program.h"

#include "core/MessageBoxes.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString WindowName = QStringLiteral("FClock");
// The clock's orange (red 248, green 195, blue 0).
const QString ClockColour = QStringLiteral("#f8c300");
constexpr int TopHeight = 30;
constexpr int BottomHeight = 124;

} // namespace

TFClock::TFClock(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Clock"));
    // The clock's face is orange with blue digits in every look: the digits
    // draw no background of their own, so a skin's cannot cover the orange.
    setStyleSheet(QStringLiteral("TFClock, QWidget#PTop, QWidget#PBottom { background: %1; }"
                                 "QLabel#LEDClock { color: #0030c0; background: transparent; font-family: monospace;"
                                 " font-weight: bold; font-size: 16px; }")
                      .arg(ClockColour));
    setAttribute(Qt::WA_StyledBackground);
    lang_ = Named<TLanguage>(QStringLiteral("LangClock"), this);
    lang_->SetSeparator(QStringLiteral(","));
    lang_->SetProperties({WindowName + QStringLiteral(".CBSHActivadas.Caption"),
                          WindowName + QStringLiteral(".LMinutesSH.Caption"),
                          WindowName + QStringLiteral(".LMDBGetSNTPTime.Caption")});
    TheProgram().Languages.Add(TranslationOrder::Clock, lang_);

    PTop = Named<QWidget>(QStringLiteral("PTop"), this);
    PTop->setAttribute(Qt::WA_StyledBackground);
    PTop->setFixedHeight(TopHeight);
    LEDClock = Named<QLabel>(QStringLiteral("LEDClock"), QStringLiteral("-- : -- : --"));
    LEDClock->setAlignment(Qt::AlignCenter);
    LEDClock->installEventFilter(this);
    BClockOptions = Named<QToolButton>(QStringLiteral("BClockOptions"));
    // An arrow, not a letter: it fits the narrow button in every look.
    BClockOptions->setArrowType(Qt::DownArrow);
    BClockOptions->setFixedWidth(20);
    auto* top = new QHBoxLayout(PTop);
    top->setContentsMargins(2, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(LEDClock, 1);
    top->addWidget(BClockOptions);

    PBottom = Named<QWidget>(QStringLiteral("PBottom"), this);
    PBottom->setAttribute(Qt::WA_StyledBackground);
    PBottom->setFixedHeight(BottomHeight);
    PBottom->installEventFilter(this);
    CBSHActivadas = Named<QCheckBox>(QStringLiteral("CBSHActivadas"), QStringLiteral("Señales horarias activadas"));
    LMinutesSH = Named<QLabel>(QStringLiteral("LMinutesSH"), QStringLiteral("Minutos para señales horarias: "));
    CBSHMinutos = Named<QComboBox>(QStringLiteral("CBSHMinutos"));
    CBSHMinutos->addItems({QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60")});
    CBSHMinutos->setCurrentIndex(-1);
    LMDBGetSNTPTime =
        Named<QPushButton>(QStringLiteral("LMDBGetSNTPTime"), QStringLiteral("Set PC datetime from Internet"));
    auto* bottom = new QVBoxLayout(PBottom);
    bottom->addWidget(CBSHActivadas);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(LMinutesSH);
    minutes->addWidget(CBSHMinutos);
    bottom->addLayout(minutes);
    bottom->addWidget(LMDBGetSNTPTime);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    layout_->addWidget(PTop);
    layout_->addWidget(PBottom);
    layout_->addStretch();
    resize(260, TopHeight + BottomHeight);
    // Folded from the start, as every first show leaves it: the place the
    // settings restore before that show is checked against the screen with
    // the face's height, so a clock saved at the screen's bottom stays there.
    Fold();

    clock_.SetMessageText([this](const QString& key) { return lang_->MessageText(key); });
    clock_.SetDialogParent(this);
    connect(&clock_, &StationClock::DisplayChanged, LEDClock, &QLabel::setText);
    connect(BClockOptions, &QToolButton::clicked, this, &TFClock::BClockOptionsClick);
    connect(CBSHActivadas, &QCheckBox::toggled, &clock_, &StationClock::SetHourSignalsActive);
    connect(CBSHMinutos, &QComboBox::activated, this, &TFClock::CBSHMinutosChange);
    connect(LMDBGetSNTPTime, &QPushButton::clicked, &clock_, &StationClock::SyncClockNow);
}

void TFClock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    RunFirstShow();
}

void TFClock::RunFirstShow()
{
    TranslateWithProgramLanguage(*lang_);
    Quietly(CBSHMinutos, [](QComboBox* c) { c->setCurrentIndex(c->findText(QString::number(Options.BeepMinutes))); });
    Quietly(CBSHActivadas, [](QCheckBox* b) { b->setChecked(Options.BeepActive); });
    // Only the clock's face shows until the operator opens the options.
    Fold();
    clock_.Start();
}

void TFClock::SetHourSignalsMuted(bool mute)
{
    CBSHActivadas->setChecked(!mute);
}

QString TFClock::DisplayedTime() const
{
    return LEDClock->text();
}

bool TFClock::OptionsShown() const
{
    return !PBottom->isHidden();
}

// Folded, the face alone makes the window: the options panel leaves the
// layout, so it cannot squeeze the digits.
void TFClock::Fold()
{
    PBottom->hide();
    BClockOptions->setArrowType(Qt::DownArrow);
    if (openedUpwards_) {
        // Opened above the face: the face goes back where it was.
        openedUpwards_ = false;
        layout_->removeWidget(PBottom);
        layout_->insertWidget(1, PBottom);
        move(pos() + QPoint(0, BottomHeight));
    }
    resize(width(), TopHeight);
}

// The options open as wide as their captions need in the language in use,
// below the face, or above it where the screen has no room below: the face
// stays where the operator put it and the options lie on the screen.
void TFClock::Unfold()
{
    const int wanted = std::max(width(), PBottom->minimumSizeHint().width());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    openedUpwards_ = area.isValid() && frameGeometry().bottom() + BottomHeight > area.bottom()
                     && frameGeometry().top() - BottomHeight >= area.top();
    if (openedUpwards_) {
        layout_->removeWidget(PBottom);
        layout_->insertWidget(0, PBottom);
        move(pos() - QPoint(0, BottomHeight));
    }
    BClockOptions->setArrowType(openedUpwards_ ? Qt::DownArrow : Qt::UpArrow);
    PBottom->show();
    resize(wanted, TopHeight + BottomHeight);
}

void TFClock::BClockOptionsClick()
{
    if (OptionsShown())
        Fold();
    else
        Unfold();
}

void TFClock::CBSHMinutosChange()
{
    if (clock_.SetHourSignalPeriod(CBSHMinutos->currentText().toInt()))
        return;
    Quietly(CBSHMinutos, [](QComboBox* c) { c->setCurrentIndex(c->findText(QStringLiteral("60"))); });
    ShowMessage(lang_->MessageText(QStringLiteral("valores validos")), this);
}

// The clock has no caption: it is dragged by its face and its lower panel.
bool TFClock::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == LEDClock || watched == PBottom) && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        StartFormDrag(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
