/*
 * Turns the interface language into its text forms and back, and picks it from an ordered list of
 * language tags. currentLanguage feeds the system's list to resolveLanguage; nothing is cached, so
 * a later call can give another answer.
 */
#include "platform/app_language.h"

#include <QLocale>

namespace vx {

QString rawValue(AppLanguage language)
{
    return language == AppLanguage::pt ? QStringLiteral("pt-BR") : QStringLiteral("en");
}

std::optional<AppLanguage> appLanguageFromRaw(const QString &raw)
{
    if (raw == QLatin1String("pt-BR")) {
        return AppLanguage::pt;
    }
    if (raw == QLatin1String("en")) {
        return AppLanguage::en;
    }
    return std::nullopt;
}

AppLanguage resolveLanguage(const QStringList &preferred)
{
    // The order of the list decides, not the order of the two tests: "de-DE", "en-US", "pt-BR"
    // skips the first entry and gives English.
    for (const QString &entry : preferred) {
        const QString lower = entry.toLower();
        if (lower.startsWith(QLatin1String("pt"))) {
            return AppLanguage::pt;
        }
        if (lower.startsWith(QLatin1String("en"))) {
            return AppLanguage::en;
        }
    }
    return AppLanguage::en;
}

QStringList preferredLanguages()
{
    return QLocale::system().uiLanguages();
}

AppLanguage currentLanguage()
{
    return resolveLanguage(preferredLanguages());
}

QString localeIdentifier(AppLanguage language, const std::optional<QString> &region)
{
    if (!region) {
        return language == AppLanguage::pt ? QStringLiteral("pt_BR") : QStringLiteral("en_US");
    }
    return (language == AppLanguage::pt ? QStringLiteral("pt_") : QStringLiteral("en_")) + *region;
}

} // namespace vx
