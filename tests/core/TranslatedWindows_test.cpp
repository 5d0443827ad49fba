// The windows "Set language" translates: in their fixed order whatever the
// order they joined in, one per place, and none that is gone.

#include "core/TranslatedWindows.h"

#include "core/uLanguage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QWidget>
#include <memory>

namespace {

// A stand-alone window for TranslatedWindows: a widget with the given object name, holding a label
// named "LText" with the text "built-in". Its TLanguage is told to translate the property
// "<name>.LText.Caption".
struct Window {
    explicit Window(const QString& name)
    {
        widget.setObjectName(name);
        label = new QLabel(QStringLiteral("built-in"), &widget);
        label->setObjectName(QStringLiteral("LText"));
        // The label and the TLanguage are children of the widget, so destroying the Window
        // destroys both.
        language = new TLanguage(&widget);
        language->SetProperties({name + QStringLiteral(".LText.Caption")});
    }
    QWidget widget;
    QLabel* label;
    TLanguage* language;
};

TEST(TranslatedWindowsTest, TranslatesInTheWindowsOrderAndSkipsThoseThatWent)
{
    TempProgramFolder folder;
    folder.WriteFile("test.lng",
                     "[translations]\r\nFClock.LText.Caption=clock\r\nFChannel2.LText.Caption=two\r\n"
                     "FChannel2b.LText.Caption=two again\r\n");
    TranslatedWindows windows;
    Window clock("FClock");
    Window channel2("FChannel2");
    // Destroyed right after it is added, so TranslateAll must skip it and never call its callback.
    auto gone = std::make_unique<Window>("FChannel1");
    QStringList order;
    windows.Add(TranslationOrder::Clock, clock.language, [&] { order << "clock"; });
    windows.Add(TranslationOrder::Channel2, channel2.language, [&] { order << "channel 2"; });
    windows.Add(TranslationOrder::Channel1, gone->language, [&] { order << "channel 1"; });
    gone.reset();

    windows.TranslateAll(folder.FilePath("test.lng"));
    // The callbacks run in TranslationOrder (Channel2 before Clock), not in the order the windows
    // were added.
    EXPECT_EQ(order, (QStringList{"channel 2", "clock"}));
    EXPECT_EQ(clock.label->text(), "clock");
    EXPECT_EQ(channel2.label->text(), "two");
    // Each TLanguage remembers the file it was last translated from.
    EXPECT_EQ(clock.language->LanguageFile(), folder.FilePath("test.lng"));

    // A later window at the same place takes the earlier one's.
    Window again("FChannel2b");
    // Adding at Channel2 again replaces the earlier window, so Languages() lists one TLanguage per
    // place, in order.
    windows.Add(TranslationOrder::Channel2, again.language);
    EXPECT_EQ(windows.Languages(), (std::vector<TLanguage*>{again.language, clock.language}));
    windows.TranslateAll(folder.FilePath("test.lng"));
    EXPECT_EQ(again.label->text(), "two again");
}

} // namespace
