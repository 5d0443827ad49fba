#pragma once

#include "players/ScrollLabelMotion.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>

class QTimer;

// A one-line label whose text moves across its area on a timer, like a news
// ticker. While active, every Speed milliseconds the text moves Jump pixels in
// its Direction (Tick), the label repaints and OnScroll reports the new text
// position. The text is drawn opaquely on the BackGround colour, in the
// widget's font and in FontColor; with bfFull the whole area takes the
// background.
//
// Nothing moves and no new text is taken while the label itself is hidden.
class TNKScrollLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(uint Speed READ Speed WRITE SetSpeed)
    Q_PROPERTY(int Jump READ Jump WRITE SetJump)
    Q_PROPERTY(QColor BackGround READ BackGround WRITE SetBackGround)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(QString DirectionProp READ DirectionProp WRITE SetDirectionProp)

public:
    static constexpr int DefaultWidth = 72;
    static constexpr int DefaultHeight = 18;
    static constexpr std::uint32_t DefaultSpeed = 500;
    static constexpr int DefaultJump = 5;
    static QString DefaultText() { return QStringLiteral("<<Text here>>"); }

    // The background starts as the parent's background colour, the text as
    // its text colour.
    explicit TNKScrollLabel(QWidget* parent = nullptr);

    bool Active() const { return active_; }
    // The text moves exactly while the label is active.
    void SetActive(bool value);
    const QString& Text() const { return text_; }
    // Taken only while the label is not hidden; a hidden label keeps its old text.
    void SetText(const QString& text);
    std::uint32_t Speed() const { return speed_; }
    // Milliseconds between two steps; 0 stops the steps.
    void SetSpeed(std::uint32_t value);
    int Jump() const { return jump_; }
    void SetJump(int value) { jump_ = value; }
    TScrollDirection Direction() const { return direction_; }
    void SetDirection(TScrollDirection value) { direction_ = value; }
    QColor BackGround() const { return backGround_; }
    void SetBackGround(const QColor& color);
    TBGFillStyle FillStyle() const { return fillStyle_; }
    void SetFillStyle(TBGFillStyle value);
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);
    // A free text kept with the label; the label itself does not use it.
    const QString& DirectionProp() const { return directionProp_; }
    void SetDirectionProp(const QString& value) { directionProp_ = value; }

    int TextPosX() const { return position_.x; }
    int TextPosY() const { return position_.y; }

    // One step of the text, as the timer makes it: move, repaint, OnScroll.
    // Nothing happens while the label is hidden.
    void Tick();

signals:
    void OnScroll(int TextPosX, int TextPosY);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool VisibleFlag() const;
    ScrollArea Area() const;
    void UpdateTimer();

    QTimer* timer_;
    bool active_ = false;
    QString text_ = DefaultText();
    std::uint32_t speed_ = DefaultSpeed;
    int jump_ = DefaultJump;
    TScrollDirection direction_ = sdLeftToRight;
    QColor backGround_;
    // Kept here, not in the palette: a skin's sheet would overrule the
    // palette, and the ticker keeps its own colours in every look.
    QColor fontColor_;
    TBGFillStyle fillStyle_ = bfTextOnly;
    QString directionProp_;
    ScrollPosition position_;
};
