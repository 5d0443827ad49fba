/*
 * Builds the calendar's modal date pickers and the date-field setup they share. Each dialog first
 * copies its parent's locale, and its date fields show that locale's short format with full years
 * and two-digit days and months. Weeks start on Monday. AskCalendarDate returns one date from a
 * month grid, and AskCalendarRange returns a from–to pair whose end is tied to the start; both
 * return nothing unless accepted.
 */
#include "scheduler/CalendarDateDialogs.h"

#include "core/widgets/DialogOwner.h"
#include "core/widgets/ReadableCalendar.h"
#include "scheduler/CalendarGeometry.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The buttons in the window's language, named as the program editor's.
QDialogButtonBox* OkCancel(QDialog& dialog, const CalendarDialogTexts& texts)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setObjectName(QStringLiteral("BOk"));
    ok->setText(texts.ok);
    cancel->setObjectName(QStringLiteral("BCancel"));
    cancel->setText(texts.cancel);
    // Accept and reject close the dialog with that result, which the callers compare with
    // QDialog::Accepted.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QDateEdit* DateEdit(const QDate& date, QWidget* parent)
{
    auto* edit = new QDateEdit(date, parent);
    ReadableCalendar::UseIn(edit);
    // The parent's locale is read here, so callers pass a dialog whose locale is already set.
    ShowDatesIn(edit, parent->locale());
    return edit;
}

// A dialog is a window of its own, which takes no locale from its parent by itself.
void TakeLocaleOf(QDialog& dialog, const QWidget* parent)
{
    if (parent)
        dialog.setLocale(parent->locale());
}

} // namespace

QString DateFieldFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // "yy" alone leaves the century to guess; a run of four is the year whole.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    // The look-arounds leave runs of three or four y alone: "M/d/yy" becomes "M/d/yyyy".
    format.replace(shortYear, QStringLiteral("yyyy"));
    // A lone "d" or "M" writes 30/11/2026 beside 10/1/2027.
    static const QRegularExpression lonePart(QStringLiteral("(?<![dM])([dM])(?![dM])"));
    // Then "M/d/yyyy" becomes "MM/dd/yyyy", while "MMM" and "dd" stay as they are.
    format.replace(lonePart, QStringLiteral("\\1\\1"));
    return format;
}

void ShowDatesIn(QDateEdit* edit, const QLocale& locale)
{
    edit->setLocale(locale);
    edit->setDisplayFormat(DateFieldFormat(locale));
    // The popup's calendar is set up only when the edit uses a popup.
    if (QCalendarWidget* calendar = edit->calendarPopup() ? edit->calendarWidget() : nullptr) {
        calendar->setLocale(locale);
        calendar->setFirstDayOfWeek(Qt::Monday);
    }
}

std::optional<QDate> AskCalendarDate(QWidget* parent, const QDate& initial, const CalendarDialogTexts& texts)
{
    QDialog dialog(parent);
    TakeLocaleOf(dialog, parent);
    dialog.setWindowTitle(texts.goToDate);
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new ReadableCalendar(&dialog);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    layout->addWidget(OkCancel(dialog, texts));
    // Activating a date, by double-click or Enter, accepts at once with that date.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (ExecOver(&dialog, parent) != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

std::optional<std::pair<QDate, QDate>> AskCalendarRange(QWidget* parent, const QDate& first, const QDate& last,
                                                        const CalendarDialogTexts& texts)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CalendarRangeDialog"));
    TakeLocaleOf(dialog, parent);
    dialog.setWindowTitle(texts.range);
    auto* layout = new QFormLayout(&dialog);
    // TakeLocaleOf ran first, so both fields read the caller's locale from the dialog.
    QDateEdit* from = DateEdit(first, &dialog);
    QDateEdit* to = DateEdit(last, &dialog);
    from->setObjectName(QStringLiteral("RangeFrom"));
    to->setObjectName(QStringLiteral("RangeTo"));
    // A range longer than the view can show is cut to what it can.
    QObject::connect(from, &QDateEdit::dateChanged, to,
                     [to](const QDate& date) { to->setDateRange(date, date.addDays(MaxRangeDays - 1)); });
    // The connection acts only on later changes, so the first limit is set here: to stays between
    // from and MaxRangeDays - 1 days after it, at most MaxRangeDays days counting both ends.
    to->setDateRange(first, first.addDays(MaxRangeDays - 1));
    layout->addRow(texts.from, from);
    layout->addRow(texts.to, to);
    layout->addRow(OkCancel(dialog, texts));
    if (ExecOver(&dialog, parent) != QDialog::Accepted)
        return std::nullopt;
    // setDateRange moves to's date into its range, so to is never before from.
    return std::make_pair(from->date(), to->date());
}
