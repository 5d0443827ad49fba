#pragma once

#include <QDialog>

class QListWidget;
class TLanguage;

// The device information window: the report of every mixer device, its lines
// and their controls, made once when the program starts, and saved to a text
// file on request.
class TFDeviceInformation : public QDialog {
    Q_OBJECT
public:
    explicit TFDeviceInformation(QWidget* parent = nullptr);

    QStringList ReportLines() const;
    // Asks for a file and writes the report into it; a failed write is
    // reported and leaves an existing file as it was.
    void LMDBSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool firstShow_ = true;
    TLanguage* lang_ = nullptr;
    QListWidget* LBMemo = nullptr;
};
