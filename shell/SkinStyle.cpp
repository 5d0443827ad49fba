#include "shell/SkinStyle.h"

#include "core/LogCategories.h"
#include "core/RegularFile.h"
#include "core/TextFiles.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
// Qt's own style sheet parser: the one test of a sheet that agrees with what
// the windows will make of it.
#include <QtGui/private/qcssparser_p.h>

namespace {

// The selection of the program's own look: Qt's own blue, deep enough that
// the white text of a chosen line, day or program reads on it.
const QColor OwnSelection(0x1d, 0x5f, 0x95);

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

void SkinStyle::SetFileName(const QString& fileName)
{
    fileName_ = fileName;
    if (active_)
        active_ = Apply();
}

bool SkinStyle::Activate()
{
    active_ = Apply();
    return active_;
}

bool SkinStyle::Load(const QString& fileName, QString* error)
{
    QString sheet;
    if (!ReadStyleSheet(fileName, sheet, error))
        return false;
    fileName_ = fileName;
    active_ = true;
    SetApplicationStyleSheet(sheet);
    return true;
}

void SkinStyle::Remove()
{
    fileName_.clear();
    active_ = false;
    SetApplicationStyleSheet(QString());
}

bool SkinStyle::Apply()
{
    QString sheet;
    QString error;
    const bool read = ReadStyleSheet(fileName_, sheet, &error);
    if (!read && !error.isEmpty())
        qCWarning(LogSettings).noquote() << "the skin" << fileName_ << "is not used:" << error;
    SetApplicationStyleSheet(read ? sheet : QString());
    return read;
}

void SkinStyle::UseOwnPalette()
{
    QPalette own = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        own.setColor(group, QPalette::Highlight, OwnSelection);
        own.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    QApplication::setPalette(own);
}

void SkinStyle::SetApplicationStyleSheet(const QString& sheet)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // What a skin leaves to the palette, and what comes back without one, is
    // the own look.
    UseOwnPalette();
    app->setStyleSheet(sheet);
}

bool SkinStyle::ReadStyleSheet(const QString& fileName, QString& sheet, QString* error)
{
    // The skins folder itself: no skin is chosen, which is no error.
    if (fileName.isEmpty() || fileName.endsWith(QLatin1Char('/'))) {
        SetError(error, QString());
        return false;
    }
    QFile file;
    switch (OpenRegularFile(fileName, file)) {
    case RegularFileOpen::Missing:
        SetError(error, QStringLiteral("the file does not exist"));
        return false;
    case RegularFileOpen::Refused:
        SetError(error, QStringLiteral("it is no file that can be read"));
        return false;
    case RegularFileOpen::Opened:
        break;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetError(error, file.errorString());
        return false;
    }
    const QString text = DecodeText(bytes);
    if (IsBinaryData(bytes) || !IsStyleSheet(text)) {
        SetError(error, QStringLiteral("it is no style sheet"));
        return false;
    }
    // Qt opens the pictures as it draws the windows, and a named pipe without
    // a writer would hold it there for ever (a device could do anything): the
    // program's rule for the files it reads holds for them too. A missing
    // picture only shows nothing.
    for (const QString& picture : Pictures(text)) {
        QFile check;
        if (OpenRegularFile(picture, check) == RegularFileOpen::Refused) {
            SetError(error, QStringLiteral("the picture ") + picture + QStringLiteral(" is no file that can be read"));
            return false;
        }
    }
    sheet = text;
    return true;
}

bool SkinStyle::IsStyleSheet(const QString& text)
{
    QCss::Parser parser(text);
    QCss::StyleSheet styleSheet;
    return parser.parse(&styleSheet);
}

QStringList SkinStyle::Pictures(const QString& text)
{
    QCss::Parser parser(text);
    QCss::StyleSheet styleSheet;
    if (!parser.parse(&styleSheet))
        return {};
    QStringList pictures;
    const auto collect = [&pictures](const QList<QCss::Declaration>& declarations) {
        for (const QCss::Declaration& declaration : declarations)
            for (const QCss::Value& value : declaration.d->values)
                if (value.type == QCss::Value::Uri)
                    pictures << value.variant.toString();
    };
    // The parser files rules by what they select: element names and ids in
    // indexes of their own, the rest in the list.
    QList<QCss::StyleRule> rules = styleSheet.styleRules;
    rules << styleSheet.nameIndex.values() << styleSheet.idIndex.values();
    for (const QCss::MediaRule& media : styleSheet.mediaRules)
        rules << media.styleRules;
    for (const QCss::StyleRule& rule : rules)
        collect(rule.declarations);
    for (const QCss::PageRule& page : styleSheet.pageRules)
        collect(page.declarations);
    return pictures;
}
