#include "shell/uWeather.h"

#include "core/uOptions.h"
#include "core/widgets/WindowControls.h"
#include "shell/WeatherPictures.h"
#include "shell/WordFitLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The answer's texts are shown as they are, never read as markup.
WordFitLabel* TextLabel(const QString& name)
{
    auto* label = Named<WordFitLabel>(name);
    // The window's width is not the answer's to choose: a text wraps within
    // it, and a word longer than the line ends in an ellipsis at its edge.
    // Its height is what the text needs at that width.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

// Wide enough for every day name, forecast word and temperature on a line of
// its own, so that a forecast wraps only between its words and the columns
// are the same whatever the answer holds.
int DayColumnWidth(const QFontMetrics& metrics, const WeatherTable& forecasts)
{
    int width = TFWeather::PictureSize;
    for (const QString& piece : DayColumnPieces(forecasts))
        width = std::max(width, metrics.horizontalAdvance(piece));
    // Room for the overhang of the last glyph.
    return width + metrics.averageCharWidth() / 2;
}

QLabel* PictureLabel(const QString& name)
{
    auto* label = Named<QLabel>(name);
    label->setFixedSize(TFWeather::PictureSize, TFWeather::PictureSize);
    label->setScaledContents(true);
    return label;
}

} // namespace

// Above the other windows from the start: the presenter reads it on air.
TFWeather::TFWeather(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FWeather"));
    setWindowTitle(QStringLiteral("Weather"));
    lbCurrentHead = TextLabel(QStringLiteral("lbCurrentHead"));
    QFont bold = lbCurrentHead->font();
    bold.setBold(true);
    lbCurrentHead->setFont(bold);
    lbCurrent = TextLabel(QStringLiteral("lbCurrent"));
    imCurrentIcon = PictureLabel(QStringLiteral("imCurrentIcon"));

    pnl5Day = Named<QWidget>(QStringLiteral("pnl5Day"));
    auto* days = new QGridLayout(pnl5Day);
    QFont narrow(QStringLiteral("Arial Narrow"));
    for (int k = 0; k < 5; ++k) {
        dayPictures_[size_t(k)] = PictureLabel(k < 4 ? QStringLiteral("ImDay%1").arg(k + 1) : QStringLiteral("imDay5"));
        dayLabels_[size_t(k)] = TextLabel(QStringLiteral("lbFore%1").arg(k + 1));
        dayLabels_[size_t(k)]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        dayLabels_[size_t(k)]->setFont(narrow);
        days->addWidget(dayPictures_[size_t(k)], 0, k, Qt::AlignHCenter);
        days->addWidget(dayLabels_[size_t(k)], 1, k);
    }
    pnl5Day->setVisible(false);

    BRefresh = Named<QPushButton>(QStringLiteral("BRefresh"), QStringLiteral("Refresh"));
    CBAccids = Named<QComboBox>(QStringLiteral("CBAccids"));
    auto* current = new QHBoxLayout;
    current->addWidget(lbCurrent, 1);
    current->addWidget(imCurrentIcon, 0, Qt::AlignTop);
    auto* controls = new QHBoxLayout;
    controls->addWidget(CBAccids, 1);
    controls->addWidget(BRefresh);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbCurrentHead);
    layout->addLayout(current);
    layout->addWidget(pnl5Day);
    layout->addLayout(controls);

    report_.SetDialogParent(this);
    connect(BRefresh, &QPushButton::clicked, this, &TFWeather::RefreshWeather);
    connect(CBAccids, &QComboBox::activated, this, &TFWeather::RefreshWeather);
    connect(&report_, &WeatherReport::FetchStarted, this, [this] { Busy(true); });
    connect(&report_, &WeatherReport::FetchFinished, this, [this] { Busy(false); });
    connect(&report_, &WeatherReport::Shown, this, &TFWeather::ShowWeather);

    if (report_.LoadTables())
        CBAccids->addItems(report_.Accids().Keys());
    const int columnWidth = DayColumnWidth(dayLabels_[0]->fontMetrics(), report_.Forecasts());
    for (QLabel* day : dayLabels_)
        day->setFixedWidth(columnWidth);
}

// The window is placed before it first shows, at the size showing gives it:
// its native window is made with the place and size it has at that moment.
// Moved later, in its show event, the move went out with the size the native
// window was made with (a default, wider than the window); a window manager
// that answered late sent that size back as the window's own, and the window
// kept it.
void TFWeather::setVisible(bool visible)
{
    if (visible && firstShow_ && !isVisible()) {
        if (!testAttribute(Qt::WA_Resized)) {
            adjustSize();
            // Still the layout's size, not one given to the window.
            setAttribute(Qt::WA_Resized, false);
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::setVisible(visible);
}

void TFWeather::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    CBAccids->setCurrentIndex(CBAccids->findText(Options.Weather.DefAccid, Qt::MatchFixedString));
    report_.FetchWeather(report_.AccidOf(Options.Weather.DefAccid));
}

void TFWeather::RefreshWeather()
{
    report_.FetchWeather(report_.AccidOf(CBAccids->currentText()));
}

void TFWeather::Busy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pnl5Day->setVisible(true);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TFWeather::ShowWeather(const WeatherDisplay& d)
{
    if (d.heading)
        lbCurrentHead->SetWholeText(*d.heading);
    if (d.current)
        lbCurrent->SetWholeText(*d.current);
    if (d.currentPicture)
        imCurrentIcon->setPixmap(WeatherPicture(*d.currentPicture, PictureSize));
    for (size_t k = 0; k < 5; ++k) {
        if (d.dayPictures[k])
            dayPictures_[k]->setPixmap(WeatherPicture(*d.dayPictures[k], PictureSize));
        if (d.days[k])
            dayLabels_[k]->SetWholeText(*d.days[k]);
    }
}

bool TFWeather::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // New texts reach the window's layout as a layout request, once the
    // panels inside it have taken them.
    if (event->type() == QEvent::LayoutRequest)
        FitHeightToTexts();
    return handled;
}

void TFWeather::FitHeightToTexts()
{
    // Before the first show the window has no size of its own yet: showing
    // gives it the size its layout asks for.
    if (!isVisible())
        return;
    // The layout makes a window as high as its texts are unwrapped, not as
    // they wrap at its width: a forecast on two lines lost its day's last line.
    const int needed = heightForWidth(width());
    if (needed <= 0)
        return;
    // The least height as well: neither the window manager (whose answer to
    // the window's first size may come after this) nor the operator can make
    // the window cut a text.
    setMinimumHeight(needed);
    if (needed != height())
        resize(width(), needed);
}
