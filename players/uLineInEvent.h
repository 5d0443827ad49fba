#pragma once

#include "players/LineInEvent.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;
class TLanguage;

// The line-in event dialog: a name and a length (hours, minutes, seconds) make
// a line-in item for a channel's list or a program. Made once at start-up and
// shown modally by its callers, which then read Cancelled and the event. It
// cannot be confirmed without a name or with a length of zero.
class TFLineInEvent : public QDialog {
    Q_OBJECT
public:
    explicit TFLineInEvent(QWidget* parent = nullptr);

    bool Cancelled() const { return cancelled_; }
    void GetLineInEvent(TLineInEvent& event) const { event = event_; }

    // Shows the dialog modally; the event, or nothing when cancelled.
    std::optional<TLineInEvent> Ask(QWidget* requester = nullptr);

    void BOkClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList TranslatableProperties() const;

    bool firstShow_ = true;
    bool cancelled_ = true;
    TLineInEvent event_;
    TLanguage* lang_ = nullptr;
    QLineEdit* EName = nullptr;
    QSpinBox* SEHours = nullptr;
    QSpinBox* SEMinuts = nullptr;
    QSpinBox* SESeconds = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BCancel = nullptr;
};
