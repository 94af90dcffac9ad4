#pragma once

#include <QLibraryInfo>
#include <QString>

class QTranslator;

// Qt's own texts (its file dialogs, their buttons and messages) in Russian, as the rest of the
// program, from the toolkit's translations in folder (Debian's qttranslations5-l10n). The
// translator is installed into the running application and becomes its child; null, and the
// texts stay English, when the folder holds none.
QTranslator* installToolkitTranslations(
    const QString& folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath));
