#include "scheduler/CalendarDateDialogs.h"

#include "core/widgets/DialogOwner.h"
#include "core/widgets/ReadableCalendar.h"
#include "scheduler/CalendarGeometry.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

QDialogButtonBox* OkCancel(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QDateEdit* DateEdit(const QDate& date, QWidget* parent)
{
    auto* edit = new QDateEdit(date, parent);
    ReadableCalendar::UseIn(edit);
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    return edit;
}

} // namespace

std::optional<QDate> AskCalendarDate(QWidget* parent, const QDate& initial)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Go to date"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new ReadableCalendar(&dialog);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    layout->addWidget(OkCancel(dialog));
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (ExecOver(&dialog, parent) != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

std::optional<std::pair<QDate, QDate>> AskCalendarRange(QWidget* parent, const QDate& first, const QDate& last)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Goto range"));
    auto* layout = new QFormLayout(&dialog);
    QDateEdit* from = DateEdit(first, &dialog);
    QDateEdit* to = DateEdit(last, &dialog);
    // A range longer than the view can show is cut to what it can.
    QObject::connect(from, &QDateEdit::dateChanged, to,
                     [to](const QDate& date) { to->setDateRange(date, date.addDays(MaxRangeDays - 1)); });
    to->setDateRange(first, first.addDays(MaxRangeDays - 1));
    layout->addRow(QStringLiteral("From"), from);
    layout->addRow(QStringLiteral("To"), to);
    layout->addRow(OkCancel(dialog));
    if (ExecOver(&dialog, parent) != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(from->date(), to->date());
}
