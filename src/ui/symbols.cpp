/*
 * Turns symbol names into URLs of bundled SVG icons through one constant table of name and file
 * pairs. A lookup scans the table from the top and builds a qrc URL from the matching file; the
 * listing walks the same table, so the two agree on which names exist. Different names may share a
 * drawing, as "pin" and "pin.fill" do. The table is fixed at compile time and nothing is cached,
 * so the functions need no setup and can be called in any order.
 */
#include "ui/symbols.h"

#include <array>
#include <utility>

namespace vx::Symbols {

namespace {

// Drawings from the Adwaita symbolic icon set (CC-BY-SA 3.0 or LGPL 3),
// shipped under resources/icons/.
constexpr std::array<std::pair<const char *, const char *>, 63> kTable{{
    {"person.crop.circle.badge.plus", "contact-new-symbolic.svg"},
    {"pin", "view-pin-symbolic.svg"},
    {"pin.fill", "view-pin-symbolic.svg"},
    {"chevron.up", "pan-up-symbolic.svg"},
    {"chevron.left", "pan-start-symbolic.svg"},
    {"chevron.right", "pan-end-symbolic.svg"},
    {"signature", "document-edit-symbolic.svg"},
    {"ellipsis", "view-more-horizontal-symbolic.svg"},
    {"ellipsis.circle", "view-more-horizontal-symbolic.svg"},
    {"sidebar.left", "sidebar-show-symbolic.svg"},
    {"sidebar.right", "sidebar-show-right-symbolic.svg"},
    {"arrow.down.to.line", "go-bottom-symbolic.svg"},
    {"clock", "document-open-recent-symbolic.svg"},
    {"checkmark.shield", "security-high-symbolic.svg"},
    {"xmark", "window-close-symbolic.svg"},
    {"lock", "changes-prevent-symbolic.svg"},
    {"house", "go-home-symbolic.svg"},
    {"video", "camera-video-symbolic.svg"},
    {"chevron.down", "pan-down-symbolic.svg"},
    {"plus", "list-add-symbolic.svg"},
    {"folder", "folder-symbolic.svg"},
    {"rectangle.3.group", "view-grid-symbolic.svg"},
    {"plus.square.dashed", "tab-new-symbolic.svg"},
    {"exclamationmark.triangle", "dialog-warning-symbolic.svg"},
    {"line.3.horizontal", "open-menu-symbolic.svg"},
    {"window.minimize", "window-minimize-symbolic.svg"},
    {"window.maximize", "window-maximize-symbolic.svg"},
    {"window.restore", "window-restore-symbolic.svg"},
    {"window.close", "window-close-symbolic.svg"},
    {"lock.fill", "changes-prevent-symbolic.svg"},
    {"checkmark", "object-select-symbolic.svg"},
    {"paperplane.fill", "mail-send-symbolic.svg"},
    {"bold", "format-text-bold-symbolic.svg"},
    {"italic", "format-text-italic-symbolic.svg"},
    {"underline", "format-text-underline-symbolic.svg"},
    {"strikethrough", "format-text-strikethrough-symbolic.svg"},
    {"link", "insert-link-symbolic.svg"},
    {"calendar", "x-office-calendar-symbolic.svg"},
    {"checklist", "checkbox-checked-symbolic.svg"},
    {"list.bullet", "view-list-bullet-symbolic.svg"},
    {"list.number", "view-list-ordered-symbolic.svg"},
    {"chevron.right.square", "pan-end-symbolic.svg"},
    {"textformat", "font-x-generic-symbolic.svg"},
    {"wifi.slash", "network-wireless-disabled-symbolic.svg"},
    {"exclamationmark.circle", "dialog-error-symbolic.svg"},
    {"plus.circle", "list-add-symbolic.svg"},
    {"pause.fill", "media-playback-pause-symbolic.svg"},
    {"play.fill", "media-playback-start-symbolic.svg"},
    {"mic", "audio-input-microphone-symbolic.svg"},
    {"arrow.up", "go-up-symbolic.svg"},
    {"display", "video-display-symbolic.svg"},
    {"speaker.wave.2", "audio-volume-high-symbolic.svg"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic.svg"},
    {"magnifyingglass", "system-search-symbolic.svg"},
    {"square.and.pencil", "document-new-symbolic.svg"},
    {"questionmark.circle", "help-browser-symbolic.svg"},
    {"gearshape", "emblem-system-symbolic.svg"},
    {"xmark.circle.fill", "edit-clear-symbolic.svg"},
    {"scope", "find-location-symbolic.svg"},
    {"chevron.up.chevron.down", "pan-down-symbolic.svg"},
    {"folder.badge.person.crop", "folder-remote-symbolic.svg"},
    {"note.text.badge.plus", "document-new-symbolic.svg"},
    {"arrow.clockwise", "view-refresh-symbolic.svg"},
}};

} // namespace

QString source(const QString &name)
{
    // The scan stops at the first match, so a second entry for the same name would have no effect.
    // The table states its own length, which has to change with its entries: one too many does not
    // compile, and one too few leaves a pair of null pointers at the end, which would read as an
    // empty name.
    for (const auto &[symbol, file] : kTable) {
        // The match is exact and case-sensitive, with no fallback from a variant such as
        // "lock.fill" to its plain form, so variants need entries of their own.
        if (name == QLatin1String(symbol)) {
            // For example, "ellipsis.circle" gives
            // "qrc:/vellumix/icons/view-more-horizontal-symbolic.svg".
            return QStringLiteral("qrc:/vellumix/icons/") + QLatin1String(file);
        }
    }
    // An empty name ends here too, since no entry has one.
    return {};
}

QStringList names()
{
    QStringList all;
    // Names come out in table order, not sorted.
    for (const auto &entry : kTable) {
        all << QLatin1String(entry.first);
    }
    return all;
}

} // namespace vx::Symbols
