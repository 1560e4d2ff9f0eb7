#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace vx {

// One value of an enumeration and the name it is written as, in stored
// settings, records and messages.
template <typename Enum>
struct EnumName {
    Enum value;
    QLatin1StringView name;
};

// A fixed table of names for an enumeration, written once beside the enum's
// readers and writers; both directions look it up.
template <typename Enum, std::size_t N>
using EnumTable = std::array<EnumName<Enum>, N>;

// The name `value` is written as; empty when the table lacks it.
template <typename Enum, std::size_t N>
QString nameIn(const EnumTable<Enum, N> &table, Enum value)
{
    for (const EnumName<Enum> &entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

// The value written as `name`, compared exactly; none for any other text.
template <typename Enum, std::size_t N>
std::optional<Enum> valueIn(const EnumTable<Enum, N> &table, QStringView name)
{
    for (const EnumName<Enum> &entry : table) {
        if (name == entry.name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

} // namespace vx
