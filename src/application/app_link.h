#pragma once

#include <QString>

#include <optional>

namespace vx {

// A deep link: a sticky, a board (optionally one node on it) or the tasks of
// a project. Links come as "vellumix://sticky/<id>" and friends, or as page
// addresses on the service's web site with the same path.
class AppLink {
public:
    enum class Kind { Sticky, Board, Tasks };

    static AppLink sticky(const QString &id) { return AppLink(Kind::Sticky, id, std::nullopt, std::nullopt); }
    static AppLink board(const QString &id, const std::optional<QString> &node = std::nullopt)
    {
        return AppLink(Kind::Board, id, node, std::nullopt);
    }
    static AppLink tasks(const std::optional<QString> &project = std::nullopt)
    {
        return AppLink(Kind::Tasks, QString(), std::nullopt, project);
    }

    // Parses the URL text as given. The text, not a QUrl: QUrl folds the case
    // of the host and decodes some escapes, and "vellumix://Sticky/abc" or a
    // percent-escaped id must not become a link.
    static std::optional<AppLink> fromUrl(const QString &url, const QString &siteHost);
    // The same with the deployment's web host.
    static std::optional<AppLink> fromUrl(const QString &url);

    // 1 to 80 characters, each an ASCII letter or digit, "_" or "-".
    static bool isID(const QString &text);

    Kind kind() const { return m_kind; }
    // The id of the sticky or board; empty for tasks.
    const QString &id() const { return m_id; }
    // The node on a board.
    const std::optional<QString> &node() const { return m_node; }
    // The project whose tasks a tasks link names.
    const std::optional<QString> &project() const { return m_project; }

    bool operator==(const AppLink &) const = default;

private:
    AppLink(Kind kind, const QString &id, const std::optional<QString> &node, const std::optional<QString> &project)
        : m_kind(kind), m_id(id), m_node(node), m_project(project)
    {
    }

    Kind m_kind;
    QString m_id;
    std::optional<QString> m_node;
    std::optional<QString> m_project;
};

} // namespace vx
