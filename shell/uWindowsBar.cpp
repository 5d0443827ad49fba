/*
 * Builds the program's windows bar: a frameless strip, above the other windows, of small lettered
 * buttons. The buttons toggle the placed windows, run program-wide commands, and pop up an edge
 * menu and an auto-programming menu. Every control except minimise and close is recorded in slots_
 * with a slot number. When bar_ emits BarPlaced, LayOut moves each recorded control to its slot's
 * point along the chosen edge and pins minimise and close to the bar's end. Windows are looked up
 * through the settings window or the program's registry at each click. Commands reached through an
 * unset hook of TheProgram do nothing.
 */
#include "shell/uWindowsBar.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/ProgramFolder.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/WindowControls.h"
#include "shell/BarUserLabel.h"
#include "shell/ProductHomePage.h"
#include "shell/ProgramExit.h"
#include "shell/WindowsBarGeometry.h"
#include "shell/uMainZelmar.h"
#include "shell/uWeather.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The name also prefixes every translatable property, as in "FWindowsBar.BClose.Hint".
const QString WindowName = QStringLiteral("FWindowsBar");
// The bar's thickness: the height of its buttons.
constexpr int ButtonThickness = 22;
// Each button is this square size, one pixel less than the bar's thickness.
constexpr int ButtonLength = 21;
// The outside program the bar starts, from the program folder.
const QString OutsideProgram = QStringLiteral("Halvoric");
// This is shown when an auto-programming edit holds no integer.
const QString NotAnInteger = QStringLiteral("incorrect integer value");

// A toolbar-pack edit item: a caption and an edit inside a popup menu.
QLineEdit* AddEditItem(QMenu* menu, const QString& name, const QString& caption)
{
    auto* holder = new QWidget(menu);
    auto* label = new QLabel(caption, holder);
    auto* edit = Named<QLineEdit>(name, holder);
    label->setObjectName(name + QStringLiteral("Caption"));
    edit->setFixedWidth(60);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(label);
    row->addWidget(edit);
    // The QWidgetAction puts caption and edit into the menu as one item.
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(holder);
    menu->addAction(action);
    return edit;
}

} // namespace

// The constructor hands the bar's thickness to bar_, the object that places the bar and emits
// BarPlaced.
TFWindowsBar::TFWindowsBar(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), bar_(ButtonThickness)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Zelmar"));
    // The operator reads a button's hint without clicking the bar first: it
    // is never the active window while the other windows are worked in.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The bar's own look in every skin: a skin's button frames, padding and
    // light backgrounds would leave no room for the letters or hide them.
    setStyleSheet(
        QStringLiteral("QWidget#PMain { background: black; }"
                       "QToolButton { color: #c0c0c0; background: transparent; border: none; padding: 0px;"
                       " font-size: 9px; }"
                       "QToolButton:hover { color: white; background: #303030; }"
                       "QLabel#LMenu { color: #c0c0c0; background: transparent; font-weight: bold; }"));
    lang_ = Named<TLanguage>(QStringLiteral("LangWindowsBar"), this);
    lang_->SetSeparator(QStringLiteral(","));
    BuildControls();
    BuildEdgeMenu();
    BuildAutoProgrammingMenu();
    // The language object gets the property names and joins the program's translation order here,
    // but the translation itself waits for the first show.
    lang_->SetProperties(TranslatableProperties());
    TheProgram().Languages.Add(TranslationOrder::WindowsBar, lang_);
    // Each placement reaches LayOut, which moves every control along the new edge.
    connect(&bar_, &WindowsBar::BarPlaced, this, &TFWindowsBar::LayOut);
    // The lookup goes through the settings window each time. Before that window exists, it returns
    // null.
    bar_.SetWindowLookup([](PlacedWindow which) -> QWidget* {
        TFMainZelmar* settings = TheProgram().FMainZelmar;
        return settings ? settings->Settings().PlacedWindowOf(which) : nullptr;
    });
    // This is a starting size only: LayOut sets the real geometry once bar_ places the bar.
    resize(800, ButtonThickness);
}

QToolButton* TFWindowsBar::AddButton(const QString& name, int slot, const QString& glyph, const QString& hint)
{
    auto* b = Named<QToolButton>(name, PMain);
    b->setText(glyph);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(ButtonLength, ButtonLength);
    b->setFocusPolicy(Qt::NoFocus);
    // A negative slot keeps the button out of slots_, so LayOut does not move it by slot; minimise
    // and close use -1 and are placed from the bar's end instead.
    if (slot >= 0)
        slots_[b] = slot;
    return b;
}

void TFWindowsBar::BuildControls()
{
    PMain = Named<QWidget>(QStringLiteral("PMain"), this);
    // Without this attribute the style sheet's black background for PMain would not be painted.
    PMain->setAttribute(Qt::WA_StyledBackground);
    LMenu = Named<QLabel>(QStringLiteral("LMenu"), QStringLiteral("X"), PMain);
    LMenu->setAlignment(Qt::AlignCenter);
    // The label is no button: eventFilter opens the edge menu when it is pressed, and slot 0
    // places it first.
    LMenu->installEventFilter(this);
    slots_[LMenu] = 0;

    // The toggle helper connects a button to ToggleWindow for one placed window. The command
    // helper below connects a button to a member handler.
    auto toggle = [this](const QString& name, int slot, const QString& glyph, const QString& hint, PlacedWindow w) {
        connect(AddButton(name, slot, glyph, hint), &QToolButton::clicked, this, [this, w] { ToggleWindow(w); });
    };
    auto command = [this](const QString& name, int slot, const QString& glyph, const QString& hint,
                          void (TFWindowsBar::*handler)()) {
        connect(AddButton(name, slot, glyph, hint), &QToolButton::clicked, this, handler);
    };
    // Slot numbers skip 2, 6, 10, 18, 22, 25, 27 and 29, so no control takes those positions.
    command(QStringLiteral("BGoZelmar"), 1, QStringLiteral("Z"), ProductHomePage, &TFWindowsBar::BGoZelmarClick);
    toggle(QStringLiteral("BFolders"), 3, QStringLiteral("Fo"), QStringLiteral("Folders"), PlacedWindow::Folders);
    toggle(QStringLiteral("BCombinations"), 4, QStringLiteral("Co"), QStringLiteral("Combinations"),
           PlacedWindow::Combinations);
    toggle(QStringLiteral("BProgramation"), 5, QStringLiteral("Pr"), QStringLiteral("Programation"),
           PlacedWindow::ProgramationMain);
    toggle(QStringLiteral("BChannel1"), 7, QStringLiteral("1"), QStringLiteral("Channel 1"), PlacedWindow::Channel1);
    toggle(QStringLiteral("BChannel2"), 8, QStringLiteral("2"), QStringLiteral("Channel 2"), PlacedWindow::Channel2);
    toggle(QStringLiteral("BChannel3"), 9, QStringLiteral("3"), QStringLiteral("Channel 3"), PlacedWindow::Channel3);
    toggle(QStringLiteral("BClock"), 11, QStringLiteral("Cl"), QStringLiteral("Clock"), PlacedWindow::Clock);
    toggle(QStringLiteral("BLogo"), 12, QStringLiteral("Lo"), QStringLiteral("Logo"), PlacedWindow::Logo);
    toggle(QStringLiteral("BMain"), 13, QStringLiteral("M"), QStringLiteral("Main"), PlacedWindow::MainZelmar);
    // The weather window has no button of its own in the bar's design; it
    // takes the place between the settings and the search buttons.
    command(QStringLiteral("BWeather"), 14, QStringLiteral("We"), QStringLiteral("Weather"),
            &TFWindowsBar::BWeatherClick);
    command(QStringLiteral("BSearch"), 15, QStringLiteral("Se"), QStringLiteral("Search"), &TFWindowsBar::BSearchClick);
    // Cascade and tile go straight to bar_, not through a handler of this class.
    connect(
        AddButton(QStringLiteral("BWindowsOrganizationCascade"), 16, QStringLiteral("Ca"), QStringLiteral("Cascade")),
        &QToolButton::clicked, &bar_, &WindowsBar::CascadeByButton);
    connect(AddButton(QStringLiteral("BWindowsOrganizationTile"), 17, QStringLiteral("Ti"), QStringLiteral("Tile")),
            &QToolButton::clicked, &bar_, &WindowsBar::TileByButton);
    command(QStringLiteral("BSave"), 19, QStringLiteral("S"), QStringLiteral("Save"), &TFWindowsBar::BSaveClick);
    command(QStringLiteral("BReloadFilesInFolders"), 20, QStringLiteral("R*"),
            QStringLiteral("Reload files in all folders"), &TFWindowsBar::BReloadFilesInFoldersClick);
    command(QStringLiteral("BReloadFilesInOneFolder"), 21, QStringLiteral("R"),
            QStringLiteral("Reload files in this folder"), &TFWindowsBar::BReloadFilesInOneFolderClick);
    command(QStringLiteral("BChangeUser"), 23, QStringLiteral("U"), QStringLiteral("Change user"),
            &TFWindowsBar::BChangeUserClick);
    command(QStringLiteral("BVisualization"), 24, QStringLiteral("V"), QStringLiteral("Show visualizations"),
            &TFWindowsBar::BVisualizationClick);
    command(QStringLiteral("BHalvoric"), 26, QStringLiteral("H"), OutsideProgram, &TFWindowsBar::BHalvoricClick);
    command(QStringLiteral("BAutoInsert"), 28, QStringLiteral("A"), QStringLiteral("AutoProg"),
            &TFWindowsBar::BAutoInsertClick);
    LMDLUser = Named<BarUserLabel>(QStringLiteral("LMDLUser"), PMain);
    // "Defaults" stays until the first show puts the user's name in.
    LMDLUser->SetCaption(QStringLiteral("Defaults"));
    slots_[LMDLUser] = 30;
    BMinimize = AddButton(QStringLiteral("BMinimize"), -1, QStringLiteral("-"), QStringLiteral("Minimize"));
    connect(BMinimize, &QToolButton::clicked, this, &TFWindowsBar::BMinimizeClick);
    BClose = AddButton(QStringLiteral("BClose"), -1, QStringLiteral("x"), QStringLiteral("Close program"));
    connect(BClose, &QToolButton::clicked, this, &TFWindowsBar::BCloseClick);
}

void TFWindowsBar::BuildEdgeMenu()
{
    PM = Named<QMenu>(QStringLiteral("PM"), this);
    const std::pair<const char*, const char*> items[] = {
        {"PMTop", "Top"}, {"PMBottom", "Bottom"}, {"PMLeft", "Left"}, {"PMRight", "Right"}};
    // Each item passes BarEdge::Top plus its index, so Right passes Top + 3. The list's order
    // therefore has to follow BarEdge's numbering.
    int position = BarEdge::Top;
    for (const auto& [name, caption] : items) {
        auto* a = Named<QAction>(QString::fromLatin1(name), QString::fromLatin1(caption), PM);
        connect(a, &QAction::triggered, this, [this, position] { SetBarPosition(position); });
        PM->addAction(a);
        ++position;
    }
}

void TFWindowsBar::BuildAutoProgrammingMenu()
{
    PMIndicativos = Named<QMenu>(QStringLiteral("PMIndicativos"), this);
    PMInsertIndicativosEverySongs = AddEditItem(PMIndicativos, QStringLiteral("PMInsertIndicativosEverySongs"),
                                                QStringLiteral("Insert indicativos every # songs:"));
    PMInsertIndicativosEverySeconds = AddEditItem(PMIndicativos, QStringLiteral("PMInsertIndicativosEverySeconds"),
                                                  QStringLiteral("Insert indicativos every # seconds:"));
    PMIndicativoRandom =
        Named<QAction>(QStringLiteral("PMIndicativoRandom"), QStringLiteral("Choose the indicativo randomly"), this);
    PMIndicativoFromSelectedThemes = Named<QAction>(QStringLiteral("PMIndicativoFromSelectedThemes"),
                                                    QStringLiteral("Choose the indicativo from selected themes"), this);
    // Both choices are checkable and are read only when an edit's value is applied.
    for (QAction* a : {PMIndicativoRandom, PMIndicativoFromSelectedThemes}) {
        a->setCheckable(true);
        PMIndicativos->addAction(a);
    }
    auto* channelHolder = new QWidget(PMIndicativos);
    auto* channelRow = new QHBoxLayout(channelHolder);
    channelRow->setContentsMargins(6, 2, 6, 2);
    channelRow->addWidget(new QLabel(QStringLiteral("To channel"), channelHolder));
    TBXSEChannel = Named<QSpinBox>(QStringLiteral("TBXSEChannel"), channelHolder);
    // The spin box limits the target channel to 1..ChannelCount.
    TBXSEChannel->setRange(1, ChannelCount);
    TBXSEChannel->setValue(1);
    channelRow->addWidget(TBXSEChannel);
    auto* channelAction = new QWidgetAction(PMIndicativos);
    channelAction->setDefaultWidget(channelHolder);
    PMIndicativos->addAction(channelAction);

    // Only Return applies a value; leaving an edit any other way applies nothing.
    connect(PMInsertIndicativosEverySongs, &QLineEdit::returnPressed, this,
            [this] { PMInsertIndicativosEverySongsAcceptText(PMInsertIndicativosEverySongs->text()); });
    connect(PMInsertIndicativosEverySeconds, &QLineEdit::returnPressed, this,
            [this] { PMInsertIndicativosEverySecondsAcceptText(PMInsertIndicativosEverySeconds->text()); });
}

// Every hint and edge-menu caption the language files translate.
QStringList TFWindowsBar::TranslatableProperties() const
{
    // The list holds four edge-menu captions and thirteen button hints, such as
    // "FWindowsBar.PMTop.Caption". Buttons not in the list, like BSave, get no entry.
    QStringList lines;
    for (const char* item : {"PMTop", "PMBottom", "PMLeft", "PMRight"})
        lines << WindowName + QLatin1Char('.') + QLatin1String(item) + QStringLiteral(".Caption");
    for (const char* button :
         {"BFolders", "BCombinations", "BProgramation", "BChannel1", "BChannel2", "BChannel3", "BClock", "BLogo",
          "BMain", "BSearch", "BWindowsOrganizationCascade", "BWindowsOrganizationTile", "BClose"})
        lines << WindowName + QLatin1Char('.') + QLatin1String(button) + QStringLiteral(".Hint");
    return lines;
}

void TFWindowsBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows leave the caption and the translation as they are.
    if (!firstShow_)
        return;
    firstShow_ = false;
    ShowUserName();
    TranslateWithProgramLanguage(*lang_);
}

// The bar stays for the life of the program: closing it is closing the program.
void TFWindowsBar::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the bar open; RequestProgramExit decides whether the program ends.
    event->ignore();
    RequestProgramExit(this);
}

// The bar and its controls along the edge it was placed at.
void TFWindowsBar::LayOut(const QRect& rect, bool row)
{
    setGeometry(rect);
    PMain->setGeometry(0, 0, rect.width(), rect.height());
    // The edge's value is read from bar_ at each layout, so every slot point follows the current
    // edge.
    const int position = bar_.GetBarPosition();
    for (const auto& [control, slot] : slots_)
        control->move(BarSlotPoint(position, slot));
    // For a row the length along the bar is the width; for a column it is the height.
    const int length = row ? rect.width() : rect.height();
    BMinimize->move(BarEndPoint(position, length, BarMinimizeFromEnd));
    BClose->move(BarEndPoint(position, length, BarCloseFromEnd));
    if (row) {
        // The label is 16 by 24 across a row and 24 by 16 down a column: the same box, turned.
        LMenu->setGeometry(0, 1, 16, 24);
        LMDLUser->SetVertical(false);
        // The user label runs from slot 30 over what is left after 30 slot pitches and 42 pixels;
        // qMax keeps its length at 0 on a bar too short for it.
        LMDLUser->setGeometry(QRect(BarSlotPoint(position, 30), QSize(qMax(0, length - 42 - 30 * BarSlotPitch), 20)));
    } else {
        LMenu->setGeometry(1, 0, 24, 16);
        LMDLUser->SetVertical(true);
        LMDLUser->setGeometry(QRect(BarSlotPoint(position, 30), QSize(20, qMax(0, length - 42 - 30 * BarSlotPitch))));
    }
}

void TFWindowsBar::ShowUserName()
{
    // Without a registered hook the caption is just the two spaces.
    const QString user = TheProgram().CurrentUserName ? TheProgram().CurrentUserName() : QString();
    LMDLUser->SetCaption(QLatin1Char(' ') + user + QLatin1Char(' '));
}

QString TFWindowsBar::UserNameShown() const
{
    return LMDLUser->Caption();
}

bool TFWindowsBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LMenu && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // PMain sits at 0,0 in the bar, so the bar's position plus the label's position plus the
        // press point gives the pointer's place on the screen.
        PM->popup(pos() + LMenu->pos() + mouse->position().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFWindowsBar::ToggleWindow(PlacedWindow which)
{
    TFMainZelmar* settings = TheProgram().FMainZelmar;
    // The window is looked up at each click, so a window the settings window makes later is still
    // found.
    WindowsBar::ToggleWindow(settings ? settings->Settings().PlacedWindowOf(which) : nullptr);
}

void TFWindowsBar::BSearchClick()
{
    if (TheProgram().ToggleSearchWindow)
        TheProgram().ToggleSearchWindow();
}

void TFWindowsBar::BWeatherClick()
{
    // The weather window comes from the program's registry, not from the settings window.
    WindowsBar::ToggleWindow(TheProgram().FWeather);
}

void TFWindowsBar::BGoZelmarClick()
{
    // The bar's language object goes with the call.
    OpenProductHomePage(this, lang_);
}

void TFWindowsBar::BSaveClick()
{
    if (TFMainZelmar* settings = TheProgram().FMainZelmar)
        settings->SaveSettings();
}

void TFWindowsBar::BReloadFilesInFoldersClick()
{
    if (TheProgram().ReloadAllFolders)
        TheProgram().ReloadAllFolders();
}

void TFWindowsBar::BReloadFilesInOneFolderClick()
{
    if (TheProgram().ReloadActiveFolder)
        TheProgram().ReloadActiveFolder();
}

void TFWindowsBar::BChangeUserClick()
{
    if (TheProgram().ChangeUser)
        TheProgram().ChangeUser();
}

void TFWindowsBar::BVisualizationClick()
{
    if (TheProgram().ShowVisualization)
        TheProgram().ShowVisualization();
}

// The outside program starts from the program folder and the bar does not
// wait for it; a program that is missing starts nothing, without a message.
void TFWindowsBar::BHalvoricClick()
{
    RunAndWait(AppFolder() + OutsideProgram, QStringList(), false);
}

// The whole program goes to the taskbar as one, and comes back as one.
void TFWindowsBar::BMinimizeClick()
{
    QList<QWidget*> windows;
    // Popup menus are top-level widgets as well, and they are left out of the list handed to
    // minimised_.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isWindow() && !qobject_cast<QMenu*>(window))
            windows << window;
    minimised_.Minimise(windows);
}

void TFWindowsBar::BCloseClick()
{
    RequestProgramExit(this);
}

void TFWindowsBar::BAutoInsertClick()
{
    // The menu pops up at the pointer, wherever the bar lies.
    PMIndicativos->popup(QCursor::pos());
}

bool TFWindowsBar::PMInsertIndicativosEverySongsAcceptText(const QString& text)
{
    // True marks a song count; the seconds edit below passes false.
    return AcceptAutoProgramming(PMInsertIndicativosEverySongs, true, text);
}

bool TFWindowsBar::PMInsertIndicativosEverySecondsAcceptText(const QString& text)
{
    return AcceptAutoProgramming(PMInsertIndicativosEverySeconds, false, text);
}

// A text that is no integer is refused and the item keeps its previous text;
// any integer, zero and negatives too, goes to the auto-programming.
bool TFWindowsBar::AcceptAutoProgramming(QLineEdit* edit, bool songs, const QString& text)
{
    bool ok = false;
    // Spaces around the number are allowed, so " 12 " gives 12, while "12a" fails.
    const int number = text.trimmed().toInt(&ok);
    if (!ok) {
        // The edit goes back to the last accepted text, which is empty before any has been
        // accepted.
        edit->setText(edit->property("accepted").toString());
        ShowMessage(NotAnInteger, this);
        return false;
    }
    edit->setText(text);
    // The untrimmed text is kept as the one to return to.
    edit->setProperty("accepted", text);
    // The count goes in one argument and -1 in the other. For example, 30 in the seconds edit on
    // channel 2 passes (2, -1, 30, random, themes).
    if (TheProgram().AutoProgram)
        TheProgram().AutoProgram(TBXSEChannel->value(), songs ? number : -1, songs ? -1 : number,
                                 PMIndicativoRandom->isChecked(), PMIndicativoFromSelectedThemes->isChecked());
    return true;
}
