#pragma once

#include "service/api_error.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vx {

// Finds the project's own sticky behind a main-window project tab: the one
// the store knows, else one the service answered, else why there is none,
// else "loading" while it asks the service, one request per project at a
// time. A failure stays until retry(). Main thread only.
class ProjectResolver : public QObject {
    Q_OBJECT
public:
    // Why a project's sticky cannot be shown.
    struct Unavailable {
        enum class Kind { noAccess, failed };
        Kind kind = Kind::noAccess;
        // The user-facing sentence of a failure; empty for noAccess.
        QString message;

        static Unavailable noAccess() { return {}; }
        static Unavailable failed(QString message) { return {Kind::failed, std::move(message)}; }
        bool operator==(const Unavailable &) const = default;
    };

    struct Loading {
        bool operator==(const Loading &) const = default;
    };
    // What a project tab can show now: the sticky's note id, why not, or a
    // loading state.
    using Step = std::variant<QString, Unavailable, Loading>;

    // Asks the service for a project's sticky (its note id).
    using Fetch = std::function<QCoro::Task<QString>(QString projectId)>;
    // Told once a request has ended, and whether it succeeded.
    using Settled = std::function<QCoro::Task<>(QString projectId, bool succeeded)>;

    explicit ProjectResolver(Fetch fetch, QObject *parent = nullptr);
    ~ProjectResolver() override;

    void setSettled(Settled settled) { m_settled = std::move(settled); }

    // `mother` is the project's sticky as the store knows it. May start a
    // request.
    Step step(const QString &projectId, const std::optional<QString> &mother);
    // Why the project cannot be shown; none while it can or is loading.
    std::optional<Unavailable> reason(const QString &projectId, const std::optional<QString> &mother) const;
    // Forgets the project's failure; the next step() asks again.
    void retry(const QString &projectId);

    const QHash<QString, Unavailable> &unavailable() const { return m_unavailable; }
    bool isAsking(const QString &projectId) const { return m_asking.contains(projectId); }

    // The reason of a failure: noAccess for a service answer of 403 or 404,
    // else the error's sentence.
    static Unavailable unavailableFor(const APIError &error);

signals:
    // The project's entry of unavailable() came or went.
    void unavailableChanged(const QString &projectId);

private:
    QCoro::Task<> ask(QString projectId);

    Fetch m_fetch;
    Settled m_settled;
    QHash<QString, Unavailable> m_unavailable;
    QSet<QString> m_asking;
    QHash<QString, QString> m_answered;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
