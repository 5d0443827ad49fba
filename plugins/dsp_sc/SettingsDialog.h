#pragma once

#include "plugins/dsp_sc/StreamSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

// The streaming settings of one instance: server, port, mount, user, password, format, bit rate, server type and
// the station's name. The password is typed hidden and never shown.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const StreamSettings& settings, QWidget* parent);
    StreamSettings Settings() const;

private:
    StreamSettings original_;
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
