#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

// Where the controls of a button bar stand in a width: left to right in their
// order, spacing apart, a new row begun where the next control would pass the
// right edge; the last control stands at the right end of its row. Every row
// is as high as the tallest control, and each control is centred in its row.
QList<QRect> WrappedBarRects(const QList<QSize>& sizes, int width, int spacing);

// A button bar laid out by WrappedBarRects: in a narrow window its controls
// take two rows rather than some being cut off. Hidden controls take no room.
class WrappingBarLayout : public QLayout {
public:
    explicit WrappingBarLayout(QWidget* parent = nullptr);
    ~WrappingBarLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;

    // One row; at the least, the widest control.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> Shown() const;
    QList<QRect> Place(const QList<QLayoutItem*>& shown, int width) const;
    QSize Margins() const;
    int Spacing() const;

    QList<QLayoutItem*> items_;
};
