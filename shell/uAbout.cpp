/*
 * Builds two dialogs. The about box is a fixed-size picture with a black release strip over its
 * bottom edge. The credits box is a tab widget with an author page and a notes page. The about box
 * opens the credits box on Ctrl+Alt+A only after SetCreditsBox has given it one; otherwise the key
 * goes to QDialog.
 */
#include "shell/uAbout.h"

#include "core/widgets/DialogOwner.h"
#include "core/widgets/WindowControls.h"
#include "shell/ProductPicture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The picture's size is also the about box's fixed size.
const QSize PictureSize(400, 150);
constexpr int ReleaseHeight = 20;

} // namespace

TFMyAbout::TFMyAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMyAbout"));
    setWindowTitle(QStringLiteral("About"));
    PC = Named<QTabWidget>(QStringLiteral("PC"));
    auto* author = Named<QLabel>(QStringLiteral("TSAuthor"),
                                 QStringLiteral("Zelmar Professional\n\nMade by the Zelmar team for the stations that "
                                                "run it on air every day.\n\nzelmar.example.org"));
    author->setAlignment(Qt::AlignCenter);
    author->setMargin(16);
    PC->addTab(author, QStringLiteral("Author"));
    auto* notes = Named<QPlainTextEdit>(QStringLiteral("Memo1"));
    notes->setReadOnly(true);
    notes->setPlainText(
        QStringLiteral("Three channels with crossfades and jingles, a pre-listen player, folders, "
                       "combinations, a scheduler, hour signals and spoken hours, a clock, a logo "
                       "and the weather, for one operator on air all day."));
    PC->addTab(notes, QStringLiteral("Program"));
    auto* close = Named<QPushButton>(QStringLiteral("OKButton"), QStringLiteral("&Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// Every show opens on the author's page.
void TFMyAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    PC->setCurrentIndex(0);
}

TFAbout::TFAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About Zelmar"));
    // Only a title, a system menu and a close button are hinted, so no minimise or maximise button
    // is asked for.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // The second rule matches the release label by its object name, so the name set below must
    // stay the same.
    setStyleSheet(
        QStringLiteral("TFAbout { background: #f8c300; }"
                       "QLabel#LRelease { color: #f8c300; background: black; font-weight: bold; }"));
    IAbout = Named<QLabel>(QStringLiteral("IAbout"), this);
    IAbout->setPixmap(QPixmap::fromImage(ProductPicture(PictureSize)));
    IAbout->setGeometry(QRect(QPoint(0, 0), PictureSize));
    LRelease = Named<QLabel>(QStringLiteral("LRelease"), QStringLiteral("Zelmar 1.9"), this);
    // With a 400x150 picture the strip sits at y = 150 - 20 = 130, full width, covering the
    // picture's bottom 20 pixels.
    LRelease->setGeometry(0, PictureSize.height() - ReleaseHeight, PictureSize.width(), ReleaseHeight);
    LRelease->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedSize(PictureSize);
    // It is centred on the primary screen's available area; with no primary screen it keeps the
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Ctrl+Alt+A, and no other modifier, opens the credits.
void TFAbout::keyPressEvent(QKeyEvent* event)
{
    // Only these four modifiers count, so keypad or other flags do not block a match, but
    // Ctrl+Alt+Shift+A does not match.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_A && modifiers == (Qt::ControlModifier | Qt::AltModifier) && credits_) {
        ExecOver(credits_, this);
        return;
    }
    // Every other key, Escape included, gets QDialog's usual handling.
    QDialog::keyPressEvent(event);
}
