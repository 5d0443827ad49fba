#pragma once

#include <QDialog>
#include <QStringList>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class ScheduleDatabase;
class TLanguage;

// The schedule report: the programs that start between two dates, one line
// each, listed when the operator asks ("Refresh"). The scheduler window shows
// it modally. The dates stay from one use to the next; closing the window
// empties the list.
class TFProgramationInform : public QDialog {
    Q_OBJECT
public:
    explicit TFProgramationInform(QWidget* parent = nullptr);

    // The schedule the report reads; nothing is listed without one.
    void SetDatabase(const ScheduleDatabase* database) { database_ = database; }

    void BRefreshClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QStringList TranslatableProperties() const;

    bool firstShow_ = true;
    const ScheduleDatabase* database_ = nullptr;
    QStringList report_;
    TLanguage* lang_ = nullptr;
    QDateEdit* DTPBeginningDate = nullptr;
    QDateEdit* DTPEndingDate = nullptr;
    QPushButton* BRefresh = nullptr;
    QListWidget* LBMemo = nullptr;
};
