#pragma once

#include "copilot/copilot_turn_client.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vx {

// Cuts a response body into text lines as its bytes arrive: a line ends at
// LF, CR or CR LF, the break is not part of it, and a CR LF split between two
// pieces is still one break. Lines are UTF-8. A line longer than the bound is
// not kept: the splitter stops there and says so.
class CopilotLineSplitter {
public:
    // Far above any event the copilot sends (a card with its excerpts).
    static constexpr qsizetype kMaxLineBytes = 256 * 1024;

    // The lines the piece completes, in order; none once a line overflowed.
    QList<QString> feed(const QByteArray &piece);
    // The last line, when the body ended without a break after it.
    std::optional<QString> finish();
    // A line went past kMaxLineBytes: the body is not read further.
    bool overflowed() const { return m_overflowed; }

private:
    QByteArray m_pending;
    bool m_afterCR = false;
    bool m_overflowed = false;
};

// Sends turns on its own network access manager, apart from the REST client's,
// so that only the request's own time-out applies. A 401 here is a status like
// any other: the session is not signed out.
class QtCopilotTransport final : public CopilotTransport {
public:
    explicit QtCopilotTransport(const QList<QSslCertificate> &extraCAs = {});
    ~QtCopilotTransport() override;

    QCoro::Task<std::unique_ptr<CopilotLines>> lines(HttpRequest request, CancelToken cancel) override;

    // The network request of a turn: its headers, and its time-out as the
    // longest wait without progress.
    QNetworkRequest networkRequest(const HttpRequest &request) const;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QSslConfiguration m_ssl;
};

} // namespace vx
