#include "core/QtOwnTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>
#include <algorithm>

namespace {

struct LanguageCatalogs {
    const char* language;
    QStringList catalogs;
};

// Qt has no texts in Asturian: Spanish, which its speakers all read. Its
// Galician catalog, from an older Qt, has the file dialogs but not the
// buttons of Qt 6's boxes, which come from Spanish. Its only Portuguese
// catalog that covers the file dialogs is Brazilian; the older European one
// leaves most of them English.
const LanguageCatalogs Known[] = {
    {"bable", {QStringLiteral("qtbase_es")}},
    {"catala", {QStringLiteral("qtbase_ca")}},
    {"english", {}},
    {"espanol", {QStringLiteral("qtbase_es")}},
    {"francais", {QStringLiteral("qtbase_fr")}},
    {"galego", {QStringLiteral("qt_gl"), QStringLiteral("qtbase_es")}},
    {"portugues", {QStringLiteral("qtbase_pt_BR")}},
};

// The catalogs installed now, the first looked in last. They belong to the
// application, so none outlives it.
QList<QPointer<QTranslator>>& Installed()
{
    static QList<QPointer<QTranslator>> installed;
    return installed;
}

} // namespace

QStringList QtCatalogsOf(const QString& language)
{
    const QString name = QFileInfo(language).completeBaseName();
    for (const LanguageCatalogs& known : Known)
        if (name.compare(QLatin1String(known.language), Qt::CaseInsensitive) == 0)
            return known.catalogs;
    return {};
}

void UseQtTextsOf(const QString& language)
{
    auto& installed = Installed();
    for (const QPointer<QTranslator>& translator : std::as_const(installed)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    installed.clear();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList catalogs = QtCatalogsOf(language);
    // Qt looks in the catalog installed last first.
    std::reverse(catalogs.begin(), catalogs.end());
    for (const QString& catalog : std::as_const(catalogs)) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(catalog, folder)) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        installed << translator;
    }
}
