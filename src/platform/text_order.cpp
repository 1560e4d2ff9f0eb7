#include "platform/text_order.h"


namespace vx {

namespace {

// Qt's collator compares bare code points in the C locale, ignoring numeric
// mode and letter case; the general Unicode order, as English uses it, stands
// in there.
QLocale collatingLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C) {
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return locale;
}

} // namespace

NaturalOrder::NaturalOrder(const QLocale &locale) : m_collator(collatingLocale(locale))
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

const NaturalOrder &NaturalOrder::current()
{
    thread_local std::optional<std::pair<QLocale, NaturalOrder>> kept;
    const QLocale locale;
    if (!kept || kept->first != locale) {
        kept.emplace(locale, NaturalOrder(locale));
    }
    return kept->second;
}

int NaturalOrder::compare(QStringView a, QStringView b) const
{
    return m_collator.compare(a, b);
}

QCollatorSortKey NaturalOrder::sortKey(const QString &text) const
{
    return m_collator.sortKey(text);
}

namespace TextFold {

QString folded(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QList<uint> kept = decomposed.toUcs4();
    kept.removeIf([](uint code) { return QChar::category(char32_t(code)) == QChar::Mark_NonSpacing; });
    // Qt folds case one code point for one; going through upper case first
    // brings in the full folds that change length ("ß" to "ss").
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size())
        .toUpper()
        .toCaseFolded();
}

bool contains(QStringView text, QStringView foldedNeedle)
{
    return folded(text).contains(foldedNeedle);
}

} // namespace TextFold

} // namespace vx
