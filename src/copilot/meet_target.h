#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace vx {

// A meeting link as the user clicks it in a sticky or on a board: the
// meeting's id and the secret that comes with the link. The secret is a
// credential: never logged, never stored.
struct MeetLink {
    QString meetId;
    QString secret;

    bool operator==(const MeetLink &) const = default;

    // The link in a URL of the public site: a meeting page ("/app/meet/<id>")
    // whose fragment holds "k=<secret>" as its first "k=" piece.
    static std::optional<MeetLink> parse(const QUrl &url, const QUrl &publicURL);
    // 1 to 256 ASCII letters, digits, "-", "_", "." or "~".
    static bool isSecret(const QString &text);
};

// The origin of a web address: lower-case scheme ("http" or "https" only)
// and host, and an explicit port.
struct MeetOrigin {
    QString scheme;
    QString host;
    int port = 0;

    bool operator==(const MeetOrigin &) const = default;

    // A port of 0 stands for the scheme's default.
    static std::optional<MeetOrigin> make(const QString &scheme, const QString &host, int port);
    static std::optional<MeetOrigin> of(const QUrl &url);
};

// The meeting page a URL of the public site shows: the new-meeting page, or
// the page of one meeting.
struct MeetPage {
    enum class Kind { newMeeting, meeting };
    Kind kind = Kind::newMeeting;
    QString meetId;

    bool operator==(const MeetPage &) const = default;

    static std::optional<MeetPage> of(const QUrl &url, const QUrl &publicURL);
};

// What the meeting window is asked to show: a new meeting (optionally for a
// project), or an existing meeting joined through its link.
class MeetTarget {
public:
    struct New {
        std::optional<QString> projectId;
        bool operator==(const New &) const = default;
    };
    using Join = MeetLink;

    static MeetTarget newMeeting(std::optional<QString> projectId = std::nullopt) { return MeetTarget(New{projectId}); }
    static MeetTarget join(const MeetLink &link) { return MeetTarget(link); }

    bool isJoin() const { return std::holds_alternative<Join>(m_value); }
    const New *asNew() const { return std::get_if<New>(&m_value); }
    const Join *asJoin() const { return std::get_if<Join>(&m_value); }

    bool operator==(const MeetTarget &) const = default;

    // The site path of the target with its query or fragment.
    QString route() const;
    // The one-time hand-off address the window opens: the public site's
    // scheme, host and port, the path "/app/handoff" and the query
    // "code=...&next=<route>", each value percent-encoded.
    QUrl handoffURL(const QString &code, const QUrl &publicURL) const;
    // Whether the window, last given `current` and showing `shown`, must load
    // this target.
    bool needsLoad(const std::optional<MeetTarget> &current, const std::optional<QUrl> &shown,
                   const QUrl &publicURL) const;

    // Percent-encodes every UTF-8 byte outside A-Z, a-z, 0-9 and "-_.~".
    static QString encode(const QString &value);

private:
    explicit MeetTarget(std::variant<New, Join> value) : m_value(std::move(value)) {}

    std::variant<New, Join> m_value;
};

} // namespace vx
