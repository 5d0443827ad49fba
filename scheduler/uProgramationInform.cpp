/*
 * A report dialog with two date pickers and a Refresh button above a monospaced, black-and-lime
 * list. The list is filled only when Refresh is clicked. The first show translates the texts, sets
 * both dates to today by the program's clock and centres the window; later shows keep the dates
 * the operator left. Refresh turns the database given through SetDatabase into lines with
 * BuildProgramReport, and done empties the list. Each translation changes the dialog's locale, and
 * both the pickers and the report follow it.
 */
#include "scheduler/uProgramationInform.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/WallClock.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/widgets/ReadableCalendar.h"
#include "core/widgets/WindowControls.h"
#include "scheduler/CalendarDateDialogs.h"
#include "scheduler/ProgramReport.h"
#include "scheduler/ScheduleDatabase.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("FProgramationInform");
// Row height in pixels, set through the style sheet together with uniform item sizes so that every
// report line takes the same height.
constexpr int ReportItemHeight = 14;

// A named date editor with the readable calendar attached, used for both ends of the range.
QDateEdit* DatePicker(const QString& name)
{
    auto* picker = Named<QDateEdit>(name);
    ReadableCalendar::UseIn(picker);
    return picker;
}

} // namespace

TFProgramationInform::TFProgramationInform(QWidget* parent) : QDialog(parent, Qt::Window)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Inform"));
    setModal(true);
    lang_ = Named<TLanguage>(QStringLiteral("LangInform"), this);

    auto* top = Named<QWidget>(QStringLiteral("PTop"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    DTPBeginningDate = DatePicker(QStringLiteral("DTPBeginningDate"));
    DTPEndingDate = DatePicker(QStringLiteral("DTPEndingDate"));
    BRefresh = Named<QPushButton>(QStringLiteral("BRefresh"), QStringLiteral("Refresh"));
    row->addWidget(Named<QLabel>(QStringLiteral("LBeginningDate"), QStringLiteral("Beginning date")));
    row->addWidget(DTPBeginningDate);
    row->addWidget(Named<QLabel>(QStringLiteral("LEndingDate"), QStringLiteral("Ending date")));
    row->addWidget(DTPEndingDate);
    row->addWidget(BRefresh);
    row->addStretch(1);

    LBMemo = Named<QListWidget>(QStringLiteral("LBMemo"));
    LBMemo->setUniformItemSizes(true);
    LBMemo->setStyleSheet(
        QStringLiteral("QListWidget { background: black; color: lime; font-family: \"Courier New\", monospace; }"
                       "QListWidget::item { height: %1px; }")
            .arg(ReportItemHeight));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(LBMemo, 1);
    resize(720, 420);

    connect(BRefresh, &QPushButton::clicked, this, &TFProgramationInform::BRefreshClick);
    // After each translation the pickers are shown again in the new locale; the same locale() is
    // later handed to BuildProgramReport.
    lang_->SetProperties(TranslatableProperties());
    // The report's dates in the language of its texts.
    lang_->OnAfterTranslation = [this](TLanguage* language) {
        setLocale(LanguageLocale(language->LanguageFile()));
        for (QDateEdit* edit : {DTPBeginningDate, DTPEndingDate})
            ShowDatesIn(edit, locale());
    };
}

QStringList TFProgramationInform::TranslatableProperties() const
{
    return CaptionProperties(FormName, {"LBeginningDate", "LEndingDate", "BRefresh"});
}

void TFProgramationInform::showEvent(QShowEvent* event)
{
    // Only the first show sets things up, so reopening the window keeps the operator's range.
    if (firstShow_) {
        firstShow_ = false;
        TranslateWithProgramLanguage(*lang_);
        const QDate today = TheProgram().Clock->Now().date();
        DTPBeginningDate->setDate(today);
        DTPEndingDate->setDate(today);
        CentreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TFProgramationInform::BRefreshClick()
{
    // Cleared before anything else, so with no database or a failed build the old report is not
    // left on screen.
    LBMemo->clear();
    if (!database_)
        return;
    // report_ is refilled by BuildProgramReport. On failure the database's LastError is shown and
    // nothing is listed. The dates go as chosen, and an inverted range is left to the builder.
    if (!BuildProgramReport(*database_, DTPBeginningDate->date(), DTPEndingDate->date(), report_, locale())) {
        ShowError(database_->LastError(), this);
        return;
    }
    LBMemo->addItems(report_);
}

// However the window closes, its list goes; the dates stay.
void TFProgramationInform::done(int result)
{
    LBMemo->clear();
    QDialog::done(result);
}
