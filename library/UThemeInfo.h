#pragma once

#include "core/media/ExtendedFileInfo.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TOFileData;

// The file information window: everything the program knows about one media
// file (its report), the station's own information kept beside it, which the
// operator edits and "OK" saves, and a CD track's CD-Text and CDDB reports.
// Esc or the close box leave the sidecar untouched.
class TFThemeInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFThemeInfo(QWidget* parent = nullptr);

    // Fills the window for a file read without error; the caller then shows it modally.
    void ShowFileInfo(const TOFileData& file);

    void BCloseClick();
    void BNowBeginClick();
    void BNowEndClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildExtendedPage();
    QWidget* BuildDiscPage(const QString& name, QPlainTextEdit*& memo);
    void PCInfoChange(int index);
    void ShowExtendedInfo();
    void TakeExtendedInfo();
    QString NowText() const;

    quint8 fileKind_ = 0;
    QString shownFile_;
    QString cddbId_;
    QString cddbId2_;
    TExtendedFile extInfo_;
    // Counts the CDDB requests, so an answer for an earlier one is dropped.
    quint64 cddbRequest_ = 0;

    QTabWidget* PCInfo = nullptr;
    QWidget* TSCDDB = nullptr;
    QWidget* TSCDText = nullptr;
    QPlainTextEdit* MGeneralInformation = nullptr;
    QLineEdit* EPublicityCampaign = nullptr;
    QLineEdit* ECommercial = nullptr;
    QLineEdit* EBeginDateTime = nullptr;
    QLineEdit* EEndDateTime = nullptr;
    QLineEdit* ECategory = nullptr;
    QLineEdit* ERythm = nullptr;
    QLineEdit* EBMP = nullptr;
    QLineEdit* EYear = nullptr;
    QLineEdit* ELocalization = nullptr;
    QCheckBox* CBBlocked = nullptr;
    QPlainTextEdit* MComments = nullptr;
    QPlainTextEdit* MCDDBInformation = nullptr;
    QPlainTextEdit* MCDTextInformation = nullptr;
};
