#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace vx {

// The platform's standard comparison of names, the order in which a file
// manager lists them: letter case ignored, runs of digits compared by their
// value ("Plano 9" before "Plano 10"), the locale's own rules for letters.
class NaturalOrder {
public:
    explicit NaturalOrder(const QLocale &locale = QLocale());
    // One kept for the current default locale, made again when it changes.
    static const NaturalOrder &current();

    // Negative when `a` sorts before `b`, 0 when they sort alike.
    int compare(QStringView a, QStringView b) const;
    // A key that compares like compare(), for sorting many texts.
    QCollatorSortKey sortKey(const QString &text) const;

private:
    QCollator m_collator;
};

namespace TextFold {

// `text` folded for comparisons that ignore letter case and diacritics, in
// no locale's terms: decomposed, without its non-spacing marks, case folded.
// "Ação" and "ACAO" both fold to "acao".
QString folded(QStringView text);

// Whether `text` contains `needle` once both are folded; `needle` is given
// already folded, so that one needle serves many texts.
bool contains(QStringView text, QStringView foldedNeedle);

} // namespace TextFold

} // namespace vx
