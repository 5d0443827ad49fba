#pragma once

#include <QWidget>

class QGridLayout;
class QHBoxLayout;

// A row of controls in two parts: side by side while the row is wide enough
// for both, else the second part on a line of its own below the first,
// against the right edge. A channel window a quarter of the screen wide
// shows its times whole so, in every language and at every length.
class TwoPartRow : public QWidget {
public:
    explicit TwoPartRow(QWidget* parent = nullptr);

    QHBoxLayout* First() const { return first_; }
    QHBoxLayout* Second() const { return second_; }
    bool Wrapped() const { return wrapped_; }
    // As narrow as the wider part: the other goes below it.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void Arrange();

    QGridLayout* grid_ = nullptr;
    QWidget* firstPart_ = nullptr;
    QWidget* secondPart_ = nullptr;
    QHBoxLayout* first_ = nullptr;
    QHBoxLayout* second_ = nullptr;
    bool wrapped_ = false;
};
