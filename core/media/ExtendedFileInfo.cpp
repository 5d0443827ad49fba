#include "core/media/ExtendedFileInfo.h"

#include "core/IniFile.h"
#include "core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <array>

namespace {

const QString kMain = QStringLiteral("main");
const QString kComments = QStringLiteral("comments");
const QString kCount = QStringLiteral("count");
const QString kBlocked = QStringLiteral("blocked");

struct TextKey {
    const char* key;
    QString TExtendedFile::*field;
};

// In the order the sidecar is written; "blocked" follows "rythm".
const std::array<TextKey, 9> kTextKeys{{
    {"publicitycampaign", &TExtendedFile::PublicityCampaign},
    {"commercial", &TExtendedFile::Commercial},
    {"begindatetime", &TExtendedFile::BeginDateTime},
    {"enddatetime", &TExtendedFile::EndDateTime},
    {"category", &TExtendedFile::Category},
    {"rythm", &TExtendedFile::Rythm},
    {"bmp", &TExtendedFile::Bmp},
    {"year", &TExtendedFile::Year},
    {"localization", &TExtendedFile::Localization},
}};
constexpr int kBlockedAfter = 5; // index of "rythm"

QString LineKey(int number)
{
    return QStringLiteral("l") + QString::number(number);
}

// Why a sidecar cannot be taken as one: a pipe or a device (opened never, so
// nothing waits on it), no access, or a file that is no text; empty when it
// can, or when there is none.
QString UnusableSidecar(const QString& fileName)
{
    QFile file;
    switch (OpenRegularFile(fileName, file)) {
    case RegularFileOpen::Missing:
        return QString();
    case RegularFileOpen::Refused:
        return fileName + QStringLiteral(" cannot be read as a file");
    case RegularFileOpen::Opened:
        break;
    }
    if (file.readAll().contains('\0'))
        return fileName + QStringLiteral(" is not a text file");
    return QString();
}

} // namespace

TExtendedFileInfo::TExtendedFileInfo(const QString& mediaFilePath) : fileName_(mediaFilePath + QStringLiteral(".zmr"))
{}

bool TExtendedFileInfo::Load(TExtendedFile& record)
{
    record = TExtendedFile{};
    lastError_ = UnusableSidecar(fileName_);
    if (!lastError_.isEmpty())
        return false;
    if (!QFileInfo::exists(fileName_))
        return true;
    const IniFile ini(fileName_);
    if (!ini.WasRead()) {
        lastError_ = QStringLiteral("Cannot read ") + fileName_;
        return false;
    }
    for (const TextKey& k : kTextKeys)
        record.*k.field = ini.ReadString(kMain, QString::fromLatin1(k.key), QString());
    record.Blocked = ini.ReadBool(kMain, kBlocked, false);
    // A count larger than the keys the section holds cannot be real: read no
    // more lines than there are keys, so a damaged count cannot stall the window.
    const int count = qMin(ini.ReadInteger(kComments, kCount, 0), static_cast<int>(ini.ReadSection(kComments).size()));
    for (int i = 1; i <= count; ++i)
        record.Comments.append(ini.ReadString(kComments, LineKey(i), QString()));
    return true;
}

bool TExtendedFileInfo::Save(const TExtendedFile& record)
{
    // A sidecar that cannot be read is never saved over: its bytes stay for the operator.
    lastError_ = UnusableSidecar(fileName_);
    // Marked read-only by its owner: kept so, also for a program run with every right.
    if (lastError_.isEmpty() && QFileInfo::exists(fileName_)
        && !(QFileInfo(fileName_).permissions() & QFileDevice::WriteOwner))
        lastError_ = fileName_ + QStringLiteral(" is read-only");
    if (!lastError_.isEmpty())
        return false;
    IniFile ini(fileName_);
    for (int i = 0; i < static_cast<int>(kTextKeys.size()); ++i) {
        ini.WriteString(kMain, QString::fromLatin1(kTextKeys[i].key), record.*kTextKeys[i].field);
        if (i == kBlockedAfter)
            ini.WriteBool(kMain, kBlocked, record.Blocked);
    }
    ini.WriteInteger(kComments, kCount, record.Comments.size());
    for (int i = 0; i < record.Comments.size(); ++i)
        ini.WriteString(kComments, LineKey(i + 1), record.Comments[i]);
    if (ini.UpdateFile())
        return true;
    lastError_ = ini.LastError();
    return false;
}
