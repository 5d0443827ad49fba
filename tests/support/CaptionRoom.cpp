/*
 * Finds controls of a window whose caption or item text is cut off. CutTexts first lets pending
 * layout requests settle, then walks every control that can be brought into sight. Hidden controls
 * are shown by bringing their stacked or tab pages to the front, which leaves the window on the
 * pages last revealed. For each control, CutTextsOf compares the width and height its text needs,
 * from font metrics, NeededWidth and the style, with the room the control has on screen. Each
 * fault comes back as one line naming the control with ControlName.
 */
#include "tests/support/CaptionRoom.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace {

// A caption's change, or a page brought to the front, ripples up through the
// nested layouts one posted request a level: as many rounds as the window has
// levels let every layout settle before the texts are measured.
void SettleLayouts(QWidget* window)
{
    // Depth counts a control and each parent up to the window: a label placed straight in the
    // window is level 1, and one inside a group box on a tab page is deeper.
    int depth = 0;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        int level = 0;
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            ++level;
        depth = std::max(depth, level);
    }
    for (int round = 0; round <= depth; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

int TextHeight(const QWidget* w, const QString& text)
{
    // The text is measured left-aligned inside a 10000 px square after mnemonic markers are
    // removed, so each line break adds a line to the height.
    return w->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, WithoutMnemonics(text)).height();
}

// The room a control has on the screen: the part of it that its window and
// the controls round it leave shown. Inside a scroll area the whole control
// counts: the operator scrolls to the rest.
QSize Room(const QWidget* w)
{
    if (InsideOf(w, "QAbstractScrollArea"))
        return w->size();
    // The visible region leaves out the parts clipped by parents or covered by other controls.
    return w->visibleRegion().boundingRect().size();
}

// The faults of one control: its caption or item text cut in width or in height.
QStringList CutTextsOf(QWidget* w)
{
    QStringList cut;
    const QString where = ControlName(w);
    auto fault = [&](const QString& text, const QString& how) {
        cut << QStringLiteral("%1 \"%2\" %3").arg(where, text, how);
    };
    auto checkWidth = [&](const QString& text, int needed, int has) {
        if (needed > has)
            fault(text, QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(has));
    };
    auto checkHeight = [&](const QString& text, int has) {
        if (TextHeight(w, text) > has)
            fault(text, QStringLiteral("needs %1 px high, has %2").arg(TextHeight(w, text)).arg(has));
    };
    // Rich text is skipped: plain font metrics of its markup are not the size it is drawn at.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return cut;
        if (const std::optional<int> needed = NeededWidth(label, text))
            checkWidth(text, *needed, Room(label).width());
        // Height room is the smaller of the visible height and the contents height, less the
        // label's margin at the top and the bottom.
        checkHeight(text, std::min(Room(label).height(), label->contentsRect().height()) - 2 * label->margin());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QString text = button->text();
        // Buttons inside tab bars and spin boxes are not checked.
        if (text.isEmpty() || InsideOf(button, "QTabBar") || InsideOf(button, "QAbstractSpinBox"))
            return cut;
        if (const std::optional<int> needed = NeededWidth(button, text))
            checkWidth(text, *needed, Room(button).width());
        checkHeight(text, Room(button).height());
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (const std::optional<int> needed = NeededWidth(box, box->title()); needed && !box->title().isEmpty())
            checkWidth(box->title(), *needed, Room(box).width());
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        // A tab needs its text's advance plus the style's horizontal tab space, checked against
        // the tab's own rect.
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = WithoutMnemonics(tabs->tabText(i));
            if (tabs->isTabVisible(i))
                checkWidth(text, tabs->fontMetrics().horizontalAdvance(text) + space, tabs->tabRect(i).width());
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Only non-editable combos are checked; the style's edit field rect, computed with
        // editable cleared, is the room for the current text.
        if (combo->currentText().isEmpty() || combo->isEditable())
            return cut;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = combo->currentText();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        checkWidth(combo->currentText(), combo->fontMetrics().horizontalAdvance(combo->currentText()), field.width());
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
        // Only horizontal headers with a model have section texts to check; each visible section
        // must fit its text plus the header margin on both sides.
        if (header->orientation() != Qt::Horizontal || !header->model())
            return cut;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
            if (!text.isEmpty())
                checkWidth(text, header->fontMetrics().horizontalAdvance(text) + 2 * margin,
                           header->sectionSize(section));
        }
    } else if (auto* menu = qobject_cast<QMenu*>(w)) {
        // A menu narrower than its size hint cuts the items it holds.
        if (menu->width() < menu->sizeHint().width())
            fault(menu->title(), QStringLiteral("is narrower than its items"));
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        // A visible action whose geometry reaches outside the bar's rect does not fit on the bar.
        for (QAction* action : bar->actions())
            if (action->isVisible() && !bar->rect().contains(bar->actionGeometry(action)))
                fault(action->text(), QStringLiteral("does not fit on the menu bar"));
    }
    return cut;
}

} // namespace

// The search starts at the parent, so the control itself never matches, and it stops at the first
// window, so a scroll area outside the control's own window does not count.
bool InsideOf(const QWidget* w, const char* className)
{
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (p->inherits(className))
            return true;
    return false;
}

// Pages are collected outermost first, so an outer page is current before an inner one is brought
// to the front. Events are processed after each step so that the shown pages take effect before
// the next one.
void Reveal(QWidget* control)
{
    QList<QWidget*> chain; // outermost page first
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QStackedWidget*>(w->parentWidget()))
            chain.prepend(w);
    for (QWidget* page : std::as_const(chain)) {
        // Only widgets whose parent is a QStackedWidget were collected; when that stack belongs to
        // a tab widget, the tab widget switches it so its tab bar follows.
        auto* stack = static_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    SettleLayouts(control->window());
}

QString WithoutMnemonics(QString text)
{
    // An & is removed unless another & follows it, so "Save && &Quit" becomes "Save & Quit".
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    return text.remove(mnemonic);
}

std::optional<int> NeededWidth(const QWidget* control, const QString& caption)
{
    const QFontMetrics fm = control->fontMetrics();
    const int textWidth = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, WithoutMnemonics(caption)).width();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return std::nullopt;
        // Labels that wrap words, or show rich text, have no single width to need.
        return textWidth + 2 * label->margin() + label->contentsMargins().left() + label->contentsMargins().right();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(control))
        return textWidth + 2 * fm.averageCharWidth() + (box->isCheckable() ? fm.height() : 0);
    if (const auto* tool = qobject_cast<const QToolButton*>(control)) {
        // An icon-only tool button with an icon shows no caption to check.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return std::nullopt;
        // The caption with the frame and margins the style draws round it (a
        // skin's padding too), without the comfort room of the size hint.
        QStyleOptionToolButton option;
        option.initFrom(tool);
        option.toolButtonStyle = Qt::ToolButtonTextOnly;
        option.text = caption;
        return control->style()
            ->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(textWidth, fm.height()), tool)
            .width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        // The option carries no text: a style's smallest width for a
        // captioned button is no room the caption needs.
        QStyleOptionButton option;
        option.initFrom(button);
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // An icon adds its width plus 4 px to the content width.
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return control->style()
            ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(textWidth + iconWidth, fm.height()), button)
            .width();
    }
    // Check boxes and radio buttons take their size hint as the width they need.
    if (qobject_cast<const QAbstractButton*>(control)) // check boxes, radio buttons
        return control->sizeHint().width();
    return std::nullopt;
}

// The object name is used when set, otherwise a button's quoted text, otherwise the class name.
QString ControlName(const QObject* control)
{
    if (!control->objectName().isEmpty())
        return control->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return QStringLiteral("\"%1\"").arg(button->text());
    return QString::fromLatin1(control->metaObject()->className());
}

void ForEachControlInSight(QWidget* window, const std::function<void(QWidget*)>& look)
{
    // QPointer is used because Reveal processes events, which can delete controls collected
    // earlier; a deleted control then reads as null and is skipped.
    std::vector<QPointer<QWidget>> controls;
    for (QWidget* control : window->findChildren<QWidget*>())
        controls.emplace_back(control);
    for (const QPointer<QWidget>& control : controls) {
        // Controls that belong to a window of their own are left out.
        if (!control || control->window() != window)
            continue;
        if (!control->isVisible())
            Reveal(control);
        // The control can be deleted or stay hidden after Reveal, so it is checked again before
        // look runs.
        if (control && control->isVisible())
            look(control);
    }
}

QStringList CutTexts(QWidget* window)
{
    SettleLayouts(window);
    QStringList cut;
    ForEachControlInSight(window, [&cut](QWidget* control) { cut << CutTextsOf(control); });
    // A popup window is checked itself as well, since the walk visits only its children.
    if (window->windowType() == Qt::Popup)
        cut << CutTextsOf(window);
    return cut;
}
