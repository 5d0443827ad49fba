#pragma once

#include <QDialog>
#include <optional>
#include <utility>

class QComboBox;
class QPushButton;
class TLanguage;
class TTimeEdit;

// The stream dialog: an internet stream address, typed or taken from the
// stations of the settings' [netradio] section, and a play length in hours
// and minutes (0:00 plays the stream until the operator moves on). Made once
// at start-up and shown modally by its callers, which then read Cancelled,
// the address and the length. The address and length stay from one use to
// the next. Only an http:// or https:// address is taken; a station that
// cannot be reached fails when its turn comes, as any unplayable entry does.
class TFNetURLData : public QDialog {
    Q_OBJECT
public:
    explicit TFNetURLData(QWidget* parent = nullptr);

    bool Cancelled() const { return cancelled_; }
    QString GetURL() const;
    int GetDurationSeconds() const;

    // Shows the dialog modally; the address and its length in seconds, or
    // nothing when cancelled.
    std::optional<std::pair<QString, int>> Ask(QWidget* requester = nullptr);

    void BOkClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList TranslatableProperties() const;

    bool firstShow_ = true;
    bool cancelled_ = true;
    TLanguage* lang_ = nullptr;
    QComboBox* CBURL = nullptr;
    TTimeEdit* TEURL = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BCancel = nullptr;
};
