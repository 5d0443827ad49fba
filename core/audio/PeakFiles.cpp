#include "core/audio/PeakFiles.h"

#include "core/LogCategories.h"
#include "core/TextFiles.h"
#include "core/WholeFileSave.h"
#include "core/audio/uxBass.h"
#include "core/uOptions.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool IsMp3(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toUpper() == QStringLiteral("MP3");
}

} // namespace

QString PeakFileName(const QString& fileName)
{
    return fileName + QStringLiteral(".vol");
}

void WritePeakFile(const QString& fileName)
{
    if (Options.MainFixVolume)
        WritePeakFileIfMissing(fileName);
}

void WritePeakFileIfMissing(const QString& fileName)
{
    if (!IsMp3(fileName))
        return;
    const QString peakFile = PeakFileName(fileName);
    if (QFileInfo::exists(peakFile))
        return;
    int peak = 0;
    GetFilePeak(fileName, peak);
    // Peak files are made while the folders load, one per file: a failure
    // (a full disk, a CD) is no reason for a box, and the file is made again
    // at the next load.
    if (QString error; !SaveWholeFile(peakFile, QByteArray::number(peak) + "\r\n", error))
        qCDebug(LogAudio).noquote() << "peak file" << peakFile << "not saved:" << error;
}

int ReadPeakFile(const QString& fileName)
{
    QString text;
    if (!ReadTextFile(PeakFileName(fileName), text))
        return -1;
    const QStringList lines = SplitLines(text);
    if (lines.isEmpty())
        return -1;
    const QString firstWord = lines.first().simplified().section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const int peak = firstWord.toInt(&ok);
    return ok ? peak : -1;
}
