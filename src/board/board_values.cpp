/*
 * Turns the board's user, theme, ticket, commands and views into the JSON objects and strings that
 * stand for them, and reads a view back from its string. The functions keep no state, so a result
 * follows from what is passed in.
 */
#include "board/board_values.h"

#include "platform/compositing.h"
#include "style/app_appearance.h"

namespace vx {

QJsonObject BoardUser::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("color"), color}};
}

BoardTheme BoardTheme::current(ColorScheme effective, AppearancePreference preference, bool compositing)
{
    BoardTheme theme;
    theme.chrome = effective == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    // A glass preference without compositing gives false, and so does compositing with another
    // preference. The chrome is chosen apart from this, so a dark theme may have glass or not.
    theme.glass = preference == AppearancePreference::Glass && compositing;
    return theme;
}

BoardTheme BoardTheme::current(const AppAppearance &appearance, const Defaults &defaults,
                               const Compositing &compositing)
{
    return current(appearance.colorScheme(), AppearancePreference::current(defaults), compositing.active());
}

QJsonObject BoardTheme::toJson() const
{
    return {{QStringLiteral("chrome"), chrome}, {QStringLiteral("glass"), glass}};
}

QJsonObject BoardTicket::toJson() const
{
    return {{QStringLiteral("ticket"), ticket}, {QStringLiteral("wsUrl"), wsUrl}};
}

QString rawValue(BoardCommand command)
{
    switch (command) {
    case BoardCommand::exportBoard:
        return QStringLiteral("export");
    case BoardCommand::organize:
        return QStringLiteral("organize");
    case BoardCommand::mobbin:
        return QStringLiteral("mobbin");
    }
    return {};
}

QString rawValue(BoardView view)
{
    return view == BoardView::map ? QStringLiteral("map") : QStringLiteral("graph");
}

std::optional<BoardView> boardViewFromRaw(const QString &raw)
{
    // The comparison is exact and case-sensitive: "Map" or an empty string gives none.
    if (raw == QLatin1String("map")) {
        return BoardView::map;
    }
    if (raw == QLatin1String("graph")) {
        return BoardView::graph;
    }
    return std::nullopt;
}

} // namespace vx
