/*
 * Finds where a window's controls draw text, reads the window's own picture there, and measures
 * how far the text colour stands off its background. TextAreasOf maps each known kind of control
 * to named rectangles in the control's co-ordinates; ReadTexts asks a caller's finder first and
 * TextAreasOf otherwise, for the window and each control in sight, grabs the part of the control
 * the window shows, and hands each area to ReadText. ReadText takes the commonest colour as the
 * background and the colour of highest contrast against it as the text. UnreadableTexts lists
 * readings below ReadableContrast, and DrawnAlike compares two readings channel by channel.
 */
#include "tests/support/TextContrast.h"

#include "tests/support/CaptionRoom.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>
#include <algorithm>

namespace {

// Beyond this many items a list's texts are of one kind: the first ones tell.
constexpr int ItemsPerView = 200;
// Room between a control's frame and its text, kept out of the area so the
// frame's own colours do not count as the text's.
constexpr int FrameRoom = 2;
// Two readings of one text differ when a colour channel moves further than
// the smoothing of a glyph's edge can move it.
constexpr int SameColourSlack = 24;

QString Named(const QWidget* control, const QString& text)
{
    // The text loses its mnemonic marks, has its white space simplified and is cut to 40
    // characters, so "&Save   file" shows as "Save file" after the control's name.
    return QStringLiteral("%1 \"%2\"").arg(ControlName(control), WithoutMnemonics(text).simplified().left(40));
}

void Add(QList<TextArea>& areas, const QWidget* control, const QRect& rect, const QString& text)
{
    // Blank texts and invalid rectangles give no area, so nothing is measured where nothing is
    // written.
    if (!text.trimmed().isEmpty() && rect.isValid())
        areas.append({rect, Named(control, text)});
}

QRect ButtonText(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    if (qobject_cast<QRadioButton*>(button))
        return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    if (qobject_cast<QPushButton*>(button))
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->rect().adjusted(FrameRoom, FrameRoom, -FrameRoom, -FrameRoom);
}

void AddButton(QList<TextArea>& areas, QAbstractButton* button)
{
    // Buttons inside a tab bar or a spin box are not read as buttons of their own.
    if (InsideOf(button, "QTabBar") || InsideOf(button, "QAbstractSpinBox"))
        return;
    // An icon-only tool button that has an icon draws no text.
    if (auto* tool = qobject_cast<QToolButton*>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return;
    Add(areas, button, ButtonText(button), button->text());
}

void AddHeader(QList<TextArea>& areas, QHeaderView* header)
{
    if (!header->model())
        return;
    // Sections are placed in viewport co-ordinates and moved by the viewport's position into the
    // header's own.
    const QRect shown = header->viewport()->rect();
    for (int section = 0; section < header->count() && section < ItemsPerView; ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int at = header->sectionViewportPosition(section);
        // A section spans the header's whole depth: a horizontal section at x 120, 80 wide, in a
        // viewport 24 high is (120, 0, 80, 24), which FrameRoom shrinks to (122, 2, 76, 20) before
        // clipping to the viewport.
        const QRect cell = header->orientation() == Qt::Horizontal
                               ? QRect(at, 0, header->sectionSize(section), shown.height())
                               : QRect(0, at, shown.width(), header->sectionSize(section));
        const QRect inside = cell.adjusted(FrameRoom, FrameRoom, -FrameRoom, -FrameRoom).intersected(shown);
        Add(areas, header, inside.translated(header->viewport()->pos()),
            header->model()->headerData(section, header->orientation()).toString());
    }
}

// The items shown in the view's viewport, from the first one the viewport shows.
void AddItems(QList<TextArea>& areas, QAbstractItemView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    QWidget* port = view->viewport();
    const QRect shown = port->rect();
    auto add = [&](const QModelIndex& index) {
        // Disabled items are skipped, as disabled controls are in TextAreasOf.
        if (!(model->flags(index) & Qt::ItemIsEnabled))
            return;
        const QRect item = view->visualRect(index).intersected(shown);
        if (!item.isEmpty())
            Add(areas, view, item.translated(port->pos()), index.data(Qt::DisplayRole).toString());
    };
    // A tree walks down from the row at the viewport's top through indexBelow, so expanded
    // children are met in order, and stops at the first row below the viewport or after
    // ItemsPerView rows.
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        int count = 0;
        for (QModelIndex row = tree->indexAt(QPoint(0, 0)); row.isValid() && count < ItemsPerView;
             row = tree->indexBelow(row), ++count) {
            if (tree->visualRect(row).top() > shown.bottom())
                break;
            for (int column = 0; column < model->columnCount(row.parent()); ++column)
                add(row.siblingAtColumn(column));
        }
        return;
    }
    int count = 0;
    // Other views scan the root's rows and count only cells whose rectangle meets the viewport, up
    // to ItemsPerView of them.
    for (int row = 0; row < model->rowCount(view->rootIndex()) && count < ItemsPerView; ++row)
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            if (view->visualRect(index).intersects(shown)) {
                add(index);
                ++count;
            }
        }
}

void AddMenuItems(QList<TextArea>& areas, QWidget* menu, const QList<QAction*>& actions,
                  const std::function<QRect(QAction*)>& place)
{
    // An item that is a control of its own (a line to type in) is read as one.
    for (QAction* action : actions)
        if (action->isVisible() && !action->isSeparator() && action->isEnabled()
            && !qobject_cast<QWidgetAction*>(action))
            Add(areas, menu, place(action).adjusted(FrameRoom, 0, -FrameRoom, 0), action->text());
}

// A tab that lies under the bar's scroll arrows is out of sight: the
// operator scrolls to it.
void AddTabs(QList<TextArea>& areas, QTabBar* tabs)
{
    QList<QRect> arrows;
    // The bar's visible child buttons are taken as its scroll arrows; a tab meeting any of them is
    // left out.
    for (const QAbstractButton* arrow : tabs->findChildren<QAbstractButton*>())
        if (arrow->isVisible())
            arrows << arrow->geometry();
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        const bool hidden =
            std::any_of(arrows.cbegin(), arrows.cend(), [&](const QRect& a) { return a.intersects(tab); });
        if (tabs->isTabVisible(i) && tabs->isTabEnabled(i) && !hidden)
            Add(areas, tabs, tab.adjusted(2 * FrameRoom, FrameRoom, -2 * FrameRoom, -FrameRoom), tabs->tabText(i));
    }
}

QRect ComboText(QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // Treated as not editable so the style gives the field where the current text is drawn;
    // editable combos are not read here.
    option.editable = false;
    option.currentText = combo->currentText();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
}

QRect GroupTitle(QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    // Only the label's sub-control is asked for, with the box's alignment, so the rectangle is
    // that of the title text.
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.textAlignment = box->alignment();
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

bool ShowsDocument(QWidget* control)
{
    // An empty document gives no area; only these two kinds count as showing one.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return !plain->document()->isEmpty();
    if (auto* rich = qobject_cast<QTextEdit*>(control))
        return !rich->document()->isEmpty();
    return false;
}

// The window's picture of the part of the control it shows.
QImage Drawn(QWidget* control, QRect& shown)
{
    // The rectangle is in the control's co-ordinates and the image starts at its top-left corner,
    // which is why ReadTexts moves each area by -shown.topLeft().
    shown = ShownArea(control);
    if (shown.isEmpty())
        return {};
    QWidget* window = control->window();
    // Grabbing from the window gives what the window really shows there, with whatever covers or
    // clips the control.
    return window->grab(QRect(control->mapTo(window, shown.topLeft()), shown.size())).toImage();
}

// Enough of the text's area is in sight to hold a letter of it: a control
// the window leaves only a sliver of, or a box too small for a line, has no
// text to read there (whether a text fits is another check's matter).
bool InSight(const QWidget* control, const QRect& area, const QRect& shown)
{
    const QRect seen = area.intersected(shown);
    const QFontMetrics metrics = control->fontMetrics();
    return seen.width() >= metrics.averageCharWidth() && seen.height() >= metrics.height() - 2;
}

} // namespace

QRect ShownArea(const QWidget* control)
{
    QRect shown = control->rect();
    QPoint origin; // the control's corner in the co-ordinates of the parent reached
    // Each parent's rectangle is moved into the control's co-ordinates and cut in: a control of
    // 200 by 30 at (10, 5) in a parent of 100 by 20 keeps (0, 0, 90, 15).
    for (const QWidget* w = control; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        shown &= w->parentWidget()->rect().translated(-origin);
    }
    return shown;
}

std::optional<TextReading> ReadText(const QImage& image, const QRect& area)
{
    // An area wholly outside the image gives no reading.
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return std::nullopt;
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    // The commonest colour in the area is taken as the background.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // Starting from the background with ratio 1 means an area of one colour reads the background
    // as its text with ratio 1.
    TextReading reading{QColor(background), QColor(background), 1};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The text colour is the one of highest contrast, not the commonest other colour: a single
        // pixel of it is enough.
        const double ratio = ContrastRatio(QColor(it.key()), reading.background);
        if (ratio > reading.ratio) {
            reading.ratio = ratio;
            reading.text = QColor(it.key());
        }
    }
    return reading;
}

QList<TextArea> TextAreasOf(QWidget* control)
{
    QList<TextArea> areas;
    // A disabled control has no areas, so its text is never held to the contrast.
    if (!control->isEnabled())
        return areas;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label reads its contents rectangle less its margin on each side.
        if (!label->text().isEmpty())
            Add(areas, label,
                label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin()),
                label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        AddButton(areas, button);
    } else if (auto* header = qobject_cast<QHeaderView*>(control)) {
        AddHeader(areas, header);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        AddItems(areas, view);
    } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
        AddTabs(areas, tabs);
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        Add(areas, box, GroupTitle(box), box->title());
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (!combo->isEditable())
            Add(areas, combo, ComboText(combo), combo->currentText());
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        Add(areas, edit, edit->rect().adjusted(FrameRoom, FrameRoom, -FrameRoom, -FrameRoom), edit->text());
    } else if (auto* status = qobject_cast<QStatusBar*>(control)) {
        Add(areas, status, status->rect().adjusted(FrameRoom, FrameRoom, -FrameRoom, -FrameRoom),
            status->currentMessage());
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        AddMenuItems(areas, menu, menu->actions(), [menu](QAction* a) { return menu->actionGeometry(a); });
    } else if (auto* bar = qobject_cast<QMenuBar*>(control)) {
        AddMenuItems(areas, bar, bar->actions(), [bar](QAction* a) { return bar->actionGeometry(a); });
    } else if (ShowsDocument(control)) {
        auto* area = static_cast<QAbstractScrollArea*>(control);
        Add(areas, control, area->viewport()->geometry(), QStringLiteral("text"));
    }
    return areas;
}

std::map<QString, TextReading> ReadTexts(QWidget* window, const TextFinder& more)
{
    std::map<QString, TextReading> readings;
    auto read = [&](QWidget* control) {
        // A finder's answer, even an empty list, replaces TextAreasOf for that control; nullopt
        // leaves the control to TextAreasOf.
        const std::optional<QList<TextArea>> known = more ? more(control) : std::nullopt;
        const QList<TextArea> areas = known ? *known : TextAreasOf(control);
        if (areas.isEmpty())
            return;
        QRect shown;
        // One grab serves all the control's areas.
        const QImage image = Drawn(control, shown);
        for (const TextArea& area : areas) {
            if (!InSight(control, area.rect, shown))
                continue;
            const std::optional<TextReading> reading = ReadText(image, area.rect.translated(-shown.topLeft()));
            if (!reading)
                continue;
            QString key = area.name;
            // Repeated names get " #2", " #3" and so on, so a second reading never replaces the
            // first.
            for (int n = 2; readings.count(key); ++n)
                key = area.name + QStringLiteral(" #%1").arg(n);
            readings[key] = *reading;
        }
    };
    // A menu is a window of its own and draws its items itself.
    read(window);
    ForEachControlInSight(window, read);
    return readings;
}

QStringList UnreadableTexts(const std::map<QString, TextReading>& texts)
{
    QStringList faults;
    for (const auto& [name, reading] : texts)
        if (reading.ratio < ReadableContrast)
            faults << QStringLiteral("%1 cannot be read: %2").arg(name, Describe(reading));
    return faults;
}

QStringList UnreadableTexts(QWidget* window, const TextFinder& more)
{
    return UnreadableTexts(ReadTexts(window, more));
}

QString Describe(const TextReading& reading)
{
    // Colours show as "#rrggbb" and the ratio with one decimal, so a ratio of 3.46 reads "3.5 to
    // 1".
    return QStringLiteral("%1 on %2 (%3 to 1)")
        .arg(reading.text.name(), reading.background.name())
        .arg(reading.ratio, 0, 'f', 1);
}

bool DrawnAlike(const TextReading& a, const TextReading& b)
{
    auto near = [](const QColor& x, const QColor& y) {
        // Each channel of both colours must lie within SameColourSlack: backgrounds (250, 250,
        // 250) and (230, 240, 250) are alike, (250, 250, 250) and (220, 250, 250) are not.
        return std::abs(x.red() - y.red()) <= SameColourSlack && std::abs(x.green() - y.green()) <= SameColourSlack
               && std::abs(x.blue() - y.blue()) <= SameColourSlack;
    };
    return near(a.background, b.background) && near(a.text, b.text);
}
