#pragma once

#include <QString>

#include <optional>

namespace vx {

// The parts of a URL exactly as written, split by the expression of RFC 3986
// (appendix B). Unlike QUrl nothing is folded or repaired: the case of the
// scheme and host stays, and escapes, malformed ones included, stay as they
// are. A part that is absent is none; one that is present but empty is "".
struct UrlParts {
    std::optional<QString> scheme;
    std::optional<QString> authority;
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;

    // The host of the authority, without user information and port; empty
    // without an authority.
    QString host() const;

    static UrlParts split(const QString &url);
};

} // namespace vx
