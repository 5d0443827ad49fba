/*
 * A dialog for one file. ShowFileInfo keeps the file's kind, path and disc ids, loads its
 * extended-information sidecar into extInfo_ and the edit fields, shows the CD pages only for CD
 * tracks and fills the general report. The CD pages are filled when their tab is chosen, CDDB
 * replies coming through a callback matched against a request counter. BCloseClick copies the
 * fields back into extInfo_ and must save them before the dialog accepts.
 */
#include "library/UThemeInfo.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/WallClock.h"
#include "core/audio/AudioCD.h"
#include "core/media/MediaFileTypes.h"
#include "core/media/OFileData.h"
#include "core/widgets/WindowControls.h"
#include "library/ThemeInfoReport.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Values are tab indices and must follow the addTab order in the constructor.
enum InfoPage : int {
    GeneralPage = 0,
    ExtendedPage = 1,
    CDDBPage = 2,
    CDTextPage = 3,
};

QPlainTextEdit* ReadOnlyMemo(const QString& name)
{
    auto* memo = Named<QPlainTextEdit>(name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

} // namespace

TFThemeInfo::TFThemeInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FThemeInfo"));
    setWindowTitle(QStringLiteral("Information"));
    auto* layout = new QVBoxLayout(this);
    PCInfo = Named<QTabWidget>(QStringLiteral("PCInfo"));
    PCInfo->addTab(BuildGeneralPage(), QStringLiteral("Information"));
    PCInfo->addTab(BuildExtendedPage(), QStringLiteral("Extended info"));
    PCInfo->addTab(BuildDiscPage(QStringLiteral("TSCDDB"), MCDDBInformation), QStringLiteral("CDDB"));
    PCInfo->addTab(BuildDiscPage(QStringLiteral("TSCDText"), MCDTextInformation), QStringLiteral("CDText"));
    // Taken by index, so this relies on the addTab order above.
    TSCDDB = PCInfo->widget(CDDBPage);
    TSCDText = PCInfo->widget(CDTextPage);
    layout->addWidget(PCInfo);
    auto* ok = Named<QPushButton>(QStringLiteral("BClose"), QStringLiteral("&OK"));
    ok->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &TFThemeInfo::BCloseClick);
    connect(PCInfo, &QTabWidget::currentChanged, this, &TFThemeInfo::PCInfoChange);
    resize(560, 460);
}

QWidget* TFThemeInfo::BuildGeneralPage()
{
    auto* page = Named<QWidget>(QStringLiteral("TSInfoGeneral"));
    auto* layout = new QVBoxLayout(page);
    MGeneralInformation = ReadOnlyMemo(QStringLiteral("MGeneralInformation"));
    MGeneralInformation->setFont(QFont(QStringLiteral("Courier New")));
    layout->addWidget(MGeneralInformation);
    return page;
}

QWidget* TFThemeInfo::BuildExtendedPage()
{
    auto* page = Named<QWidget>(QStringLiteral("TSExtendedInfo"));
    auto* form = new QFormLayout(page);
    auto edit = [](const char* name) { return Named<QLineEdit>(QString::fromLatin1(name)); };
    EPublicityCampaign = edit("EPublicityCampaign");
    ECommercial = edit("ECommercial");
    EBeginDateTime = edit("EBeginDateTime");
    EEndDateTime = edit("EEndDateTime");
    ECategory = edit("ECategory");
    ERythm = edit("ERythm");
    EBMP = edit("EBMP");
    EYear = edit("EYear");
    ELocalization = edit("ELocalization");
    CBBlocked = Named<QCheckBox>(QStringLiteral("CBBlocked"), QStringLiteral("Blocked"));
    MComments = Named<QPlainTextEdit>(QStringLiteral("MComments"));
    // Puts a field beside a Now button; the button is not auto-default, so Enter still goes to the
    // default OK button.
    auto withNow = [this](QLineEdit* field, const QString& name, void (TFThemeInfo::*now)()) {
        auto* row = new QHBoxLayout;
        auto* button = Named<QPushButton>(name, QStringLiteral("Now"));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, now);
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };
    form->addRow(QStringLiteral("Publicity campaign"), EPublicityCampaign);
    form->addRow(QStringLiteral("Commercial"), ECommercial);
    form->addRow(QStringLiteral("Begin"),
                 withNow(EBeginDateTime, QStringLiteral("BNowBegin"), &TFThemeInfo::BNowBeginClick));
    form->addRow(QStringLiteral("End"), withNow(EEndDateTime, QStringLiteral("BNowEnd"), &TFThemeInfo::BNowEndClick));
    form->addRow(QStringLiteral("Category"), ECategory);
    form->addRow(QStringLiteral("Rythm"), ERythm);
    form->addRow(QStringLiteral("BMP"), EBMP);
    form->addRow(QStringLiteral("Year"), EYear);
    form->addRow(QStringLiteral("Disc / Localization"), ELocalization);
    form->addRow(CBBlocked);
    form->addRow(QStringLiteral("Comments"), MComments);
    return page;
}

QWidget* TFThemeInfo::BuildDiscPage(const QString& name, QPlainTextEdit*& memo)
{
    auto* page = Named<QWidget>(name);
    auto* layout = new QVBoxLayout(page);
    // The memo name replaces the page's first two letters: "TSCDDB" gives "MCDDBInformation"; the
    // reference parameter sets the matching member.
    memo = ReadOnlyMemo(QStringLiteral("M") + name.mid(2) + QStringLiteral("Information"));
    layout->addWidget(memo);
    return page;
}

void TFThemeInfo::ShowFileInfo(const TOFileData& file)
{
    fileKind_ = file.TypeCode;
    shownFile_ = file.FullPath;
    cddbId_ = file.CddbId;
    cddbId2_ = file.CddbId2;
    TExtendedFileInfo sidecar(shownFile_);
    // On a failed load the error is shown and the fields are filled from whatever extInfo_ holds
    // afterwards.
    if (!sidecar.Load(extInfo_))
        ShowError(
            QStringLiteral("The extended information cannot be read and is left as it is: ") + sidecar.LastError(),
            this);
    ShowExtendedInfo();
    const bool disc = fileKind_ == ftCDTrack;
    // The CD pages are hidden for every file that is not a CD track.
    PCInfo->setTabVisible(CDDBPage, disc);
    PCInfo->setTabVisible(CDTextPage, disc);
    MGeneralInformation->setPlainText(
        ThemeInfoLines(file, QFileInfo(file.FullPath).lastModified()).join(QLatin1Char('\n')));
}

void TFThemeInfo::ShowExtendedInfo()
{
    EPublicityCampaign->setText(extInfo_.PublicityCampaign);
    ECommercial->setText(extInfo_.Commercial);
    EBeginDateTime->setText(extInfo_.BeginDateTime);
    EEndDateTime->setText(extInfo_.EndDateTime);
    ECategory->setText(extInfo_.Category);
    ERythm->setText(extInfo_.Rythm);
    EBMP->setText(extInfo_.Bmp);
    EYear->setText(extInfo_.Year);
    ELocalization->setText(extInfo_.Localization);
    CBBlocked->setChecked(extInfo_.Blocked);
    MComments->setPlainText(extInfo_.Comments.join(QLatin1Char('\n')));
}

void TFThemeInfo::TakeExtendedInfo()
{
    extInfo_.PublicityCampaign = EPublicityCampaign->text();
    extInfo_.Commercial = ECommercial->text();
    extInfo_.BeginDateTime = EBeginDateTime->text();
    extInfo_.EndDateTime = EEndDateTime->text();
    extInfo_.Category = ECategory->text();
    extInfo_.Rythm = ERythm->text();
    extInfo_.Bmp = EBMP->text();
    extInfo_.Year = EYear->text();
    extInfo_.Localization = ELocalization->text();
    extInfo_.Blocked = CBBlocked->isChecked();
    const QString comments = MComments->toPlainText();
    // Empty text gives an empty list, not one empty line; "a\nb" gives two comments.
    extInfo_.Comments = comments.isEmpty() ? QStringList() : comments.split(QLatin1Char('\n'));
}

void TFThemeInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing opens on the general page; coming from a CD page this calls PCInfoChange with
    // 0, which does nothing.
    PCInfo->setCurrentIndex(GeneralPage);
}

void TFThemeInfo::PCInfoChange(int index)
{
    if (index == CDTextPage) {
        QStringList lines;
        // The CD text is read again each time its tab is chosen.
        GetCDTextInfo(shownFile_, cddbId_, cddbId2_, lines);
        MCDTextInformation->setPlainText(lines.join(QLatin1Char('\n')));
    } else if (index == CDDBPage) {
        MCDDBInformation->clear();
        // Each choice of the CDDB tab starts a new request: with request 1 pending and the tab
        // chosen again, the counter is 2 and the reply of 1 is dropped.
        const quint64 request = ++cddbRequest_;
        const QPointer<TFThemeInfo> self(this);
        GetCDDBInfo(shownFile_, cddbId_, cddbId2_, [self, request](const QStringList& lines, const QString& error) {
            // The QPointer check drops replies arriving after the dialog was deleted.
            if (!self || request != self->cddbRequest_)
                return;
            // An error text replaces the lines.
            self->MCDDBInformation->setPlainText(error.isEmpty() ? lines.join(QLatin1Char('\n')) : error);
        });
    }
}

// Saves the sidecar, changed or not, and closes. A sidecar that cannot be
// written is reported and the window stays open with the operator's edits.
void TFThemeInfo::BCloseClick()
{
    // The fields go into extInfo_ first, so the edits survive a failed save.
    TakeExtendedInfo();
    TExtendedFileInfo sidecar(shownFile_);
    if (!sidecar.Save(extInfo_)) {
        ShowError(QStringLiteral("The extended information could not be saved: ") + sidecar.LastError(), this);
        return;
    }
    accept();
}

QString TFThemeInfo::NowText() const
{
    // The time comes from the program's clock, shown as a short date and a long time.
    const QDateTime now = TheProgram().Clock->Now();
    const QLocale locale;
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(now.time(), QLocale::LongFormat);
}

void TFThemeInfo::BNowBeginClick()
{
    EBeginDateTime->setText(NowText());
}

void TFThemeInfo::BNowEndClick()
{
    EEndDateTime->setText(NowText());
}
