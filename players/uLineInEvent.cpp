/*
 * Builds and runs the modal dialog that turns a name and an hours, minutes and seconds length into
 * a TLineInEvent. The constructor lays out the fields and wires the two buttons. showEvent
 * translates and sizes the dialog on its first show, and clears every field on each show. Ask runs
 * the dialog over the requester and hands back the stored event unless the dialog ended cancelled.
 * Only BOkClick clears the cancelled flag, and only after MakeLineInEvent accepts the fields, so
 * every other way out counts as a cancel.
 */
#include "players/uLineInEvent.h"

#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/widgets/DialogOwner.h"
#include "core/widgets/WindowControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("FLineInEvent");
// Upper bounds of the spin boxes; each box starts at 0, so hours run 0 to 48 and minutes and
// seconds 0 to 60 before MakeLineInEvent judges them.
constexpr int MaxHours = 48;
constexpr int MaxMinutesOrSeconds = 60;

QSpinBox* SpinEdit(const QString& name, int max)
{
    auto* spin = Named<QSpinBox>(name);
    spin->setRange(0, max);
    return spin;
}

} // namespace

// The customised hints give a title bar with no window buttons, so the dialog ends only through
// its own buttons or Escape.
TFLineInEvent::TFLineInEvent(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Line in event"));
    setModal(true);
    lang_ = Named<TLanguage>(QStringLiteral("LangLineInEvent"), this);
    // The dialog is black, its texts white, in every look. A sheet of its own
    // keeps that whatever skin comes and goes (a skin's sheet would overrule
    // a palette, and going back to no skin would not give it back); the
    // labels draw no background of their own, so the black shows behind them.
    setStyleSheet(
        QStringLiteral("TFLineInEvent { background-color: black; }"
                       " QLabel { color: white; background: transparent; }"));

    EName = Named<QLineEdit>(QStringLiteral("EName"));
    SEHours = SpinEdit(QStringLiteral("SEHours"), MaxHours);
    SEMinuts = SpinEdit(QStringLiteral("SEMinuts"), MaxMinutesOrSeconds);
    SESeconds = SpinEdit(QStringLiteral("SESeconds"), MaxMinutesOrSeconds);
    BOk = Named<QPushButton>(QStringLiteral("BOk"), QStringLiteral("Ok"));
    BOk->setDefault(true);
    BCancel = Named<QPushButton>(QStringLiteral("BCancel"), QStringLiteral("Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(Named<QLabel>(QStringLiteral("LName"), QStringLiteral("Name")), 0, 0);
    grid->addWidget(EName, 0, 1, 1, 3);
    grid->addWidget(Named<QLabel>(QStringLiteral("LDuration"), QStringLiteral("Duration")), 1, 0);
    grid->addWidget(Named<QLabel>(QStringLiteral("LHours"), QStringLiteral("Hours")), 1, 1);
    grid->addWidget(Named<QLabel>(QStringLiteral("LMinuts"), QStringLiteral("Minuts")), 1, 2);
    grid->addWidget(Named<QLabel>(QStringLiteral("LSeconds"), QStringLiteral("Seconds")), 1, 3);
    grid->addWidget(SEHours, 2, 1);
    grid->addWidget(SEMinuts, 2, 2);
    grid->addWidget(SESeconds, 2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({BOk, BCancel}));

    connect(BOk, &QPushButton::clicked, this, &TFLineInEvent::BOkClick);
    connect(BCancel, &QPushButton::clicked, this, &TFLineInEvent::BCancelClick);
    // Registers the captions from TranslatableProperties with the language object; the translation
    // itself waits for the first show.
    lang_->SetProperties(TranslatableProperties());
}

QStringList TFLineInEvent::TranslatableProperties() const
{
    return QStringList{FormName + QStringLiteral(".Caption")}
           + CaptionProperties(FormName, {"LName", "LDuration", "LHours", "LMinuts", "LSeconds", "BOk", "BCancel"});
}

void TFLineInEvent::showEvent(QShowEvent* event)
{
    // Translation runs once, on the first show, and adjustSize follows it because translated
    // captions can need another width.
    if (firstShow_) {
        firstShow_ = false;
        TranslateWithProgramLanguage(*lang_);
        adjustSize();
    }
    // Every use starts afresh.
    EName->clear();
    for (QSpinBox* spin : {SEHours, SEMinuts, SESeconds})
        spin->setValue(0);
    // Set before the dialog appears, so that leaving by Escape still reads as cancelled; Escape
    // goes through reject without passing through BCancelClick.
    cancelled_ = true;
    EName->setFocus();
    CentreOnScreen(this);
    QDialog::showEvent(event);
}

std::optional<TLineInEvent> TFLineInEvent::Ask(QWidget* requester)
{
    ExecOver(this, requester);
    if (cancelled_)
        return std::nullopt;
    return event_;
}

void TFLineInEvent::BOkClick()
{
    // When MakeLineInEvent refuses the fields, the dialog stays open with them unchanged and the
    // previous event_ is kept.
    const std::optional<TLineInEvent> made =
        MakeLineInEvent(EName->text(), SEHours->value(), SEMinuts->value(), SESeconds->value());
    if (!made)
        return;
    event_ = *made;
    cancelled_ = false;
    accept();
}

void TFLineInEvent::BCancelClick()
{
    cancelled_ = true;
    reject();
}
