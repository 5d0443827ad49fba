#pragma once

#include "plugins/dsp_sc/StreamSettings.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QSpinBox;

// The streaming settings of one instance: server, port, mount, user, password, format, bit rate, server type and
// the station's name. The password is typed hidden and never shown. OK hands the settings to `confirm` while the
// dialog still shows, so what it has to tell the operator (a save that failed) stands over the dialog.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    using Confirm = std::function<void(const StreamSettings& settings, QWidget* dialog)>;

    SettingsDialog(const StreamSettings& settings, Confirm confirm, QWidget* parent);
    StreamSettings Settings() const;
    void accept() override;

private:
    StreamSettings original_;
    Confirm confirm_;
    QLineEdit* server_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* mount_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* format_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* bitRate_ = nullptr;
};
