#include "service/image_key.h"

#include <QRegularExpression>

namespace vx {

bool isValidImageKey(const QString &key)
{
    // Anchored at both ends of the whole text: a trailing line break fails too.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "u/[A-Za-z0-9_-]{1,64}/"
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"
        "\\.(png|jpg|jpeg|gif|webp|heic|mp4|mov|pdf|shared\\.pdf)")));
    return pattern.match(key).hasMatch();
}

} // namespace vx
