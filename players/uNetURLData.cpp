/*
 * Builds and runs the modal dialog that asks for a stream address and a play length. The
 * constructor lays out an editable address box and a time field preset to 0:15. The first show
 * translates the dialog and fills the box with the stations from the settings, when there are
 * settings. Ask runs the dialog over the requester and, unless it ended cancelled, returns the
 * trimmed address with its length in seconds from StreamLengthSeconds. BOkClick is the only place
 * that clears the cancelled flag, and only after IsStreamAddress accepts the address.
 */
#include "players/uNetURLData.h"

#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/audio/ChannelPlayURL.h"
#include "core/uGeneralCommon.h"
#include "core/uLanguage.h"
#include "core/uOptions.h"
#include "core/widgets/DialogOwner.h"
#include "core/widgets/WindowControls.h"
#include "players/NetRadioList.h"
#include "players/TimeEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString FormName = QStringLiteral("FNetURLData");
// A stream plays a quarter of an hour unless the operator says otherwise.
constexpr int PresetMinutes = 15;
constexpr int MinimumAddressWidth = 320;
const QString NotAStreamMessage = QStringLiteral("The stream address must begin with http:// or https://");

} // namespace

TFNetURLData::TFNetURLData(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("URL"));
    setModal(true);
    lang_ = Named<TLanguage>(QStringLiteral("LangNetURLData"), this);

    CBURL = Named<QComboBox>(QStringLiteral("CBURL"));
    CBURL->setEditable(true);
    // NoInsert keeps addresses typed by the operator out of the station list, which holds only
    // what the settings give.
    CBURL->setInsertPolicy(QComboBox::NoInsert);
    CBURL->setMinimumWidth(MinimumAddressWidth);
    TEURL = Named<TTimeEdit>(QStringLiteral("TEURL"));
    TEURL->SetEditorEnabled(false);
    TEURL->SetValueHour(0);
    TEURL->SetValueMin(PresetMinutes);
    BOk = Named<QPushButton>(QStringLiteral("BOk"), QStringLiteral("OK"));
    BOk->setDefault(true);
    BCancel = Named<QPushButton>(QStringLiteral("BCancel"), QStringLiteral("Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(Named<QLabel>(QStringLiteral("LURL"), QStringLiteral("URL:")), 0, 0);
    grid->addWidget(CBURL, 0, 1, 1, 2);
    grid->addWidget(Named<QLabel>(QStringLiteral("LDuration"), QStringLiteral("Duration:")), 1, 0);
    grid->addWidget(TEURL, 1, 1);
    grid->addWidget(Named<QLabel>(QStringLiteral("LFormat"), QStringLiteral("(hhh:mm)")), 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({BOk, BCancel}));

    connect(BOk, &QPushButton::clicked, this, &TFNetURLData::BOkClick);
    connect(BCancel, &QPushButton::clicked, this, &TFNetURLData::BCancelClick);
    lang_->SetProperties(TranslatableProperties());
}

QStringList TFNetURLData::TranslatableProperties() const
{
    return QStringList{FormName + QStringLiteral(".Caption")}
           + CaptionProperties(FormName, {"LURL", "LDuration", "LFormat", "BOk", "BCancel"});
}

// The stations are read at the first show only: stations added to the
// settings while the program runs are offered after a restart.
void TFNetURLData::showEvent(QShowEvent* event)
{
    if (firstShow_) {
        firstShow_ = false;
        TranslateWithProgramLanguage(*lang_);
        // Adding the first items to an empty combo box makes the first station current, which
        // would replace what was typed, so the typed text is kept and put back.
        const QString typed = CBURL->currentText();
        if (SettingsIni)
            CBURL->addItems(NetRadioAddresses(*SettingsIni));
        CBURL->setEditText(typed);
        adjustSize();
    }
    // Each show starts cancelled, so Escape, which rejects without BCancelClick, is taken as a
    // cancel; the address and the length are not reset.
    cancelled_ = true;
    TEURL->setFocus();
    CentreOnScreen(this);
    QDialog::showEvent(event);
}

QString TFNetURLData::GetURL() const
{
    // Trimmed so that spaces around a pasted address neither fail IsStreamAddress nor reach the
    // caller.
    return CBURL->currentText().trimmed();
}

int TFNetURLData::GetDurationSeconds() const
{
    // The length comes from the hour and minute fields only; the dialog has no seconds.
    return StreamLengthSeconds(TEURL->ValueHour(), TEURL->ValueMin());
}

std::optional<std::pair<QString, int>> TFNetURLData::Ask(QWidget* requester)
{
    ExecOver(this, requester);
    if (cancelled_)
        return std::nullopt;
    return std::make_pair(GetURL(), GetDurationSeconds());
}

// An address no channel can play is refused while the operator is here to
// mend it, rather than failing on air when its turn comes; what was typed stays.
void TFNetURLData::BOkClick()
{
    if (!IsStreamAddress(GetURL())) {
        ShowError(lang_->MessageText(NotAStreamMessage), this);
        return;
    }
    cancelled_ = false;
    accept();
}

void TFNetURLData::BCancelClick()
{
    cancelled_ = true;
    reject();
}
