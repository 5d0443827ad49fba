#pragma once

#include <QLineEdit>

class QToolButton;

// A pair of small arrow buttons, one above the other, that step a value up
// and down (held down, they repeat). It takes no focus: the edit it sits in
// keeps it.
class TimeEditSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TimeEditSpinButton(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

// An edit box for a duration in hours and minutes, shown as "hhh:mm", with a
// spin button for the hours and one for the minutes at its right end. The Up
// and Down keys step the hours too. Stepping wraps round at the bounds and
// minutes never carry into the hours. With the editor off (the default) the
// text cannot be typed, cut or pasted: only the buttons and keys change it.
//
// The values live in the text: reading one reads the text by position,
// writing one rewrites the text, as the operator sees it.
class TTimeEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(int IncrementHour READ IncrementHour WRITE SetIncrementHour)
    Q_PROPERTY(int IncrementMin READ IncrementMin WRITE SetIncrementMin)
    Q_PROPERTY(int MaxValueHour READ MaxValueHour WRITE SetMaxValueHour)
    Q_PROPERTY(int MinValueHour READ MinValueHour WRITE SetMinValueHour)
    Q_PROPERTY(int MaxValueMin READ MaxValueMin WRITE SetMaxValueMin)
    Q_PROPERTY(int MinValueMin READ MinValueMin WRITE SetMinValueMin)
    Q_PROPERTY(int ValueHour READ ValueHour WRITE SetValueHour)
    Q_PROPERTY(int ValueMin READ ValueMin WRITE SetValueMin)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TTimeEdit(QWidget* parent = nullptr);

    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool on);
    int IncrementHour() const { return incrementHour_; }
    void SetIncrementHour(int step) { incrementHour_ = step; }
    int IncrementMin() const { return incrementMin_; }
    void SetIncrementMin(int step) { incrementMin_ = step; }
    int MaxValueHour() const { return maxHour_; }
    void SetMaxValueHour(int value) { maxHour_ = value; }
    int MinValueHour() const { return minHour_; }
    void SetMinValueHour(int value) { minHour_ = value; }
    int MaxValueMin() const { return maxMin_; }
    void SetMaxValueMin(int value) { maxMin_ = value; }
    int MinValueMin() const { return minMin_; }
    void SetMinValueMin(int value) { minMin_ = value; }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool on) { autoSelect_ = on; }
    // Read-only: nothing changes the value, and the buttons and keys only beep.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);

    int ValueHour() const;
    void SetValueHour(int hours);
    int ValueMin() const;
    void SetValueMin(int minutes);

    TimeEditSpinButton* HourButton() const { return hourButton_; }
    TimeEditSpinButton* MinuteButton() const { return minuteButton_; }

    // The steps of the buttons and keys; each only beeps while the edit is read-only.
    void HourUpClick();
    void HourDownClick();
    void MinUpClick();
    void MinDownClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Typing, cutting, pasting and dropping reach the text only with the editor on.
    void ApplyTextLock();
    bool Stepped();
    void UpdateMinimumHeight();
    void PlaceButtons();

    TimeEditSpinButton* hourButton_ = nullptr;
    TimeEditSpinButton* minuteButton_ = nullptr;
    bool editorEnabled_ = false;
    bool readOnly_ = false;
    bool autoSelect_ = true;
    int incrementHour_ = 1;
    int incrementMin_ = 1;
    int maxHour_ = 999;
    int minHour_ = 0;
    int maxMin_ = 59;
    int minMin_ = 0;
};
