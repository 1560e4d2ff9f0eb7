/*
 * Loads vellumix_en from resources/translations next to the executable for a language other than
 * pt, so the application object must exist first.
 */
#include "platform/translations.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QTranslator>

namespace vx {

bool installTranslations(AppLanguage language)
{
    if (language == AppLanguage::pt) {
        return true;
    }
    // installTranslator() takes no ownership; the application, as parent, frees the translator.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString directory = QCoreApplication::applicationDirPath() + QStringLiteral("/resources/translations");
    if (!translator->load(QStringLiteral("vellumix_en"), directory)) {
        qCWarning(lcApp) << "translations not found in" << directory;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace vx
