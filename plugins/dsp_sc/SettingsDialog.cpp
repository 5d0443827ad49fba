/*
 * Builds a form dialog filled from one StreamSettings, reads the edited fields back into a copy of
 * those settings, and on OK hands that copy to the confirm callback before the dialog closes. The
 * combo boxes map their item positions to enum values, so the item order in the constructor and
 * the decoding in Settings() must change together.
 */
#include "plugins/dsp_sc/SettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// Gives the field its object name as well as its starting text, so the field can be found by that
// name.
QLineEdit* Edit(const QString& name, const std::string& text)
{
    auto* edit = new QLineEdit(QString::fromStdString(text));
    edit->setObjectName(name);
    return edit;
}
} // namespace

SettingsDialog::SettingsDialog(const StreamSettings& settings, Confirm confirm, QWidget* parent)
    : QDialog(parent), original_(settings), confirm_(std::move(confirm))
{
    setObjectName(QStringLiteral("StreamSettings"));
    setWindowTitle(QStringLiteral("Streaming server"));
    server_ = Edit(QStringLiteral("Server"), settings.server);
    port_ = new QSpinBox;
    port_->setObjectName(QStringLiteral("Port"));
    // QSpinBox clamps setValue to this range, so a stored port of 0 shows as 1 and is saved as 1.
    port_->setRange(1, 65535);
    port_->setValue(settings.port);
    mount_ = Edit(QStringLiteral("Mount"), settings.mount);
    user_ = Edit(QStringLiteral("User"), settings.user);
    password_ = Edit(QStringLiteral("Password"), settings.password);
    password_->setEchoMode(QLineEdit::Password);
    name_ = Edit(QStringLiteral("StationName"), settings.stationName);
    format_ = new QComboBox;
    format_->setObjectName(QStringLiteral("Format"));
    format_->addItems({QStringLiteral("MP3"), QStringLiteral("Ogg Vorbis")});
    // Index 1 is the second item added above, so this, the item order and Settings() must agree.
    format_->setCurrentIndex(settings.format == StreamSettings::Format::OggVorbis ? 1 : 0);
    type_ = new QComboBox;
    type_->setObjectName(QStringLiteral("ServerType"));
    type_->addItems({QStringLiteral("Icecast"), QStringLiteral("SHOUTcast")});
    type_->setCurrentIndex(settings.serverType == StreamSettings::ServerType::Shoutcast ? 1 : 0);
    bitRate_ = new QComboBox;
    bitRate_->setObjectName(QStringLiteral("BitRate"));
    for (int rate : {64, 96, 128, 160, 192, 256, 320})
        bitRate_->addItem(QString::number(rate), rate);
    // findData gives -1 for a rate not in the list, such as 112, and max turns that into the first
    // item, 64.
    bitRate_->setCurrentIndex(std::max(0, bitRate_->findData(settings.bitRate)));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Server type"), type_);
    form->addRow(QStringLiteral("Server"), server_);
    form->addRow(QStringLiteral("Port"), port_);
    form->addRow(QStringLiteral("Mount"), mount_);
    form->addRow(QStringLiteral("User"), user_);
    form->addRow(QStringLiteral("Password"), password_);
    form->addRow(QStringLiteral("Station name"), name_);
    form->addRow(QStringLiteral("Format"), format_);
    form->addRow(QStringLiteral("Bit rate (kbit/s)"), bitRate_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

StreamSettings SettingsDialog::Settings() const
{
    // Starting from the original keeps any field the form does not show.
    StreamSettings s = original_;
    s.server = server_->text().trimmed().toStdString();
    s.port = port_->value();
    s.mount = mount_->text().trimmed().toStdString();
    // A mount typed as "live" becomes "/live", and an empty one becomes "/".
    if (s.mount.empty() || s.mount.front() != '/')
        s.mount.insert(0, "/");
    s.user = user_->text().trimmed().toStdString();
    // The password and station name are not trimmed, so their spaces are kept.
    s.password = password_->text().toStdString();
    s.stationName = name_->text().toStdString();
    s.format = format_->currentIndex() == 1 ? StreamSettings::Format::OggVorbis : StreamSettings::Format::Mp3;
    s.serverType =
        type_->currentIndex() == 1 ? StreamSettings::ServerType::Shoutcast : StreamSettings::ServerType::Icecast;
    s.bitRate = bitRate_->currentData().toInt();
    return s;
}

void SettingsDialog::accept()
{
    // The callback runs while the dialog is still shown, so anything it shows stands over the
    // dialog; an empty callback is skipped.
    if (confirm_)
        confirm_(Settings(), this);
    QDialog::accept();
}
