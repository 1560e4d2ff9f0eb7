#pragma once

#include <QString>

#include <optional>

namespace vx {

// A highlight as the formatting pill understands it. Its text form is
// "#RRGGBB" (solid), "g:" and a key of the palette's highlight gradients
// (gradient), or "g:#RRGGBB" (a gradient made from one colour).
class PillHighlight {
public:
    enum Kind { solid, gradient, customGradient };

    // The highlight a text names, or none. Colours come out in upper case.
    static std::optional<PillHighlight> parse(const std::optional<QString> &text);

    Kind kind() const { return m_kind; }
    // The "#RRGGBB" colour, or the gradient's key.
    const QString &value() const { return m_value; }

    bool operator==(const PillHighlight &) const = default;

private:
    PillHighlight(Kind kind, QString value) : m_kind(kind), m_value(std::move(value)) {}

    Kind m_kind;
    QString m_value;
};

} // namespace vx
