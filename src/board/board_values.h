#pragma once

#include "mainwindow/board_view.h"
#include "style/appearance_preference.h"
#include "style/desktop_color_scheme.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vx {

class AppAppearance;
class Compositing;
class Defaults;

// The signed-in user as the board page shows them.
struct BoardUser {
    QString id;
    QString name;
    // "#RRGGBB"
    QString color;

    QJsonObject toJson() const;
    bool operator==(const BoardUser &) const = default;
};

// How the board page styles itself: its chrome and whether it asks for the
// translucent look.
struct BoardTheme {
    // "dark" or "light".
    QString chrome = QStringLiteral("light");
    bool glass = false;

    // The board's theme now. "chrome" follows the application's effective
    // scheme (the forced one, else the desktop's). "glass" needs the glass
    // preference and a compositing manager: without one a translucent window
    // is painted black, so the desktop cannot show through.
    static BoardTheme current(ColorScheme effective, AppearancePreference preference, bool compositing);
    static BoardTheme current(const AppAppearance &appearance, const Defaults &defaults, const Compositing &compositing);

    QJsonObject toJson() const;
    bool operator==(const BoardTheme &) const = default;
};

// A collaboration ticket for the board's socket.
struct BoardTicket {
    QString ticket;
    QString wsUrl;

    QJsonObject toJson() const;
    bool operator==(const BoardTicket &) const = default;
};

QString rawValue(BoardCommand command);

QString rawValue(BoardView view);
// Exactly "map" or "graph".
std::optional<BoardView> boardViewFromRaw(const QString &raw);

} // namespace vx
