/*
 * Shows the device report in a list and saves that list as a text file. The constructor fills the
 * list once from DeviceReportLines over the program's mixers. The first show translates the
 * window. The save button asks the program's SaveFile hook for a name and writes back exactly the
 * lines the list holds.
 */
#include "shell/uDevicesInfo.h"

#include "core/CaptionProperties.h"
#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/WholeFileSave.h"
#include "core/uLanguage.h"
#include "core/widgets/WindowControls.h"
#include "shell/DeviceReport.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("FDeviceInformation");
const QString ReportFilter = QStringLiteral("Text files (*.txt);;All files (*)");
const QString ReportSuffix = QStringLiteral("txt");

// Each line, the last included, gets a newline and is encoded as UTF-8, and the buffer goes to
// SaveWholeFile in one call: the lines "a" and "b" become the four bytes "a\nb\n", and an empty
// list writes an empty file.
bool WriteLines(const QString& fileName, const QStringList& lines, QString& error)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += (line + QLatin1Char('\n')).toUtf8();
    return SaveWholeFile(fileName, bytes, error);
}

} // namespace

TFDeviceInformation::TFDeviceInformation(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Device information"));
    lang_ = Named<TLanguage>(QStringLiteral("LangDevicesInfo"), this);
    lang_->SetSeparator(QStringLiteral(","));
    auto* layout = new QVBoxLayout(this);
    LBMemo = Named<QListWidget>(QStringLiteral("LBMemo"));
    auto* save = Named<QPushButton>(QStringLiteral("LMDBSave"), QStringLiteral("Save"));
    // Without this the focused Save button becomes the dialog's default, so Enter would start a
    // save.
    save->setAutoDefault(false);
    layout->addWidget(LBMemo);
    layout->addWidget(save);
    connect(save, &QPushButton::clicked, this, &TFDeviceInformation::LMDBSaveClick);
    // The report is built only here, so a window opened later still shows the devices as they were
    // at construction.
    LBMemo->addItems(DeviceReportLines(TheProgram().Mixers));
    resize(520, 420);
    lang_->SetProperties(CaptionProperties(this, WindowName));
}

void TFDeviceInformation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Translation waits for the first show and runs only once.
    if (!firstShow_)
        return;
    firstShow_ = false;
    TranslateInConfiguredLanguage(*lang_);
}

QStringList TFDeviceInformation::ReportLines() const
{
    QStringList lines;
    for (int i = 0; i < LBMemo->count(); ++i)
        lines << LBMemo->item(i)->text();
    return lines;
}

void TFDeviceInformation::LMDBSaveClick()
{
    // Without a SaveFile hook, or when the hook returns an empty name, the click ends with nothing
    // written.
    if (!TheProgram().SaveFile)
        return;
    const QString fileName = TheProgram().SaveFile(this, ReportFilter, ReportSuffix);
    if (fileName.isEmpty())
        return;
    QString error;
    if (!WriteLines(fileName, ReportLines(), error))
        ShowError(QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + error, this);
}
