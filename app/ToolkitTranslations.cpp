/*
 * Installs Qt's own Russian catalogue, "qt" with the Russian locale, loaded from the given folder.
 * The translator is parented to the application object.
 */
#include "app/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QTranslator* installToolkitTranslations(const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt_ru" names the catalogues of the toolkit's modules (qtbase_ru, qtmultimedia_ru).
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                          folder)
        || !QCoreApplication::installTranslator(translator)) {
        // A translator that failed to load or install is deleted, not left behind as an idle child
        // of the application.
        delete translator;
        return nullptr;
    }
    return translator;
}
