#pragma once

#include "platform/app_language.h"

namespace vx {

// Installs the compiled translations for `language` (the texts are written in
// Portuguese, so Portuguese needs none). Returns false when they are missing.
bool installTranslations(AppLanguage language);

} // namespace vx
