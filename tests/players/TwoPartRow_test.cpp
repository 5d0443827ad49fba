#include "players/TwoPartRow.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The second part goes below the first while the row cannot hold both, and
// comes back beside it when the row is wide again or its captions shorter.
TEST(TwoPartRow, TheSecondPartGoesBelowTheFirstWhenTheRowCannotHoldBoth)
{
    // In a window, as in a channel window.
    QWidget window;
    auto* row = new TwoPartRow;
    (new QVBoxLayout(&window))->addWidget(row);
    auto* lamp = new QLabel(QStringLiteral(" ON AIR "));
    auto* partial = new QLabel(QStringLiteral("Partial: 00:00"));
    row->First()->addWidget(lamp);
    row->Second()->addWidget(partial);
    window.show();
    const int oneLine = lamp->sizeHint().width() + partial->sizeHint().width() + 60;
    auto resized = [&](int width) {
        window.resize(width, window.height());
        QCoreApplication::processEvents();
    };

    resized(oneLine);
    EXPECT_FALSE(row->Wrapped());
    EXPECT_EQ(partial->mapTo(row, QPoint()).y(), lamp->mapTo(row, QPoint()).y());

    resized(lamp->sizeHint().width() + 10);
    EXPECT_TRUE(row->Wrapped());
    EXPECT_GT(partial->mapTo(row, QPoint()).y(), lamp->mapTo(row, QPoint()).y());
    EXPECT_GE(partial->width(), partial->sizeHint().width()) << "nothing is squeezed";

    // A longer caption at the same width: below again; a short one: beside.
    resized(oneLine);
    lamp->setText(QStringLiteral(" À L'ANTENNE, EN ANTENA, ON AIR "));
    EXPECT_TRUE(RunEventsUntil([&] { return row->Wrapped(); }));
    EXPECT_GE(lamp->width(), lamp->sizeHint().width());
    lamp->setText(QStringLiteral(" ON AIR "));
    EXPECT_TRUE(RunEventsUntil([&] { return !row->Wrapped(); }));
}
