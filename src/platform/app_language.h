#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

// The interface language: Portuguese (Brazil) or English. JSON and the
// service's locale header carry the raw value ("pt-BR" or "en").
enum class AppLanguage { pt, en };

QString rawValue(AppLanguage language);
// Any other text is not a language.
std::optional<AppLanguage> appLanguageFromRaw(const QString &raw);

// The first preferred language beginning with "pt" or "en" (after
// lower-casing); English when there is none.
AppLanguage resolveLanguage(const QStringList &preferred);
// resolveLanguage over the desktop's preferred languages, read afresh.
AppLanguage currentLanguage();
QStringList preferredLanguages();

// The locale identifier views are rendered with: "pt_BR" / "en_US" without a
// region, else the language code, "_" and the region ("pt_PT").
QString localeIdentifier(AppLanguage language, const std::optional<QString> &region = std::nullopt);

} // namespace vx
