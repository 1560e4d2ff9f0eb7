/*
 * Turns each image request into a recorded Call plus a Pending slot and makes the caller wait
 * until that slot holds an Outcome. Uploads go through putImage() and the rest through download();
 * both rely on settle(), which asks `respond` first and suspends when it gives no outcome. A test
 * then finds the open call in `calls` and passes its index to answer().
 */
#pragma once

#include "platform/wait_list.h"
#include "service/api_error.h"
#include "service/images_api.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vx::test {

// An image facet whose answers the test gives: at once through `respond`, or
// later through answer() for calls that `respond` leaves open.
class FakeImagesAPI final : public ImagesAPI {
public:
    struct Call {
        QString operation;
        // The key, domain or page.
        QString argument;
        QByteArray bytes;
        QString mime;
        // Carries shareWithBoard for putImage and the image argument for linkPreview; the other
        // operations leave it false.
        bool flag = false;
    };

    // A key for uploads, a download for the rest, or an error.
    struct Outcome {
        // The factories below fill exactly one of the three. An error is looked at first, and an
        // outcome of the wrong kind makes value() throw std::bad_optional_access.
        std::optional<QString> key;
        std::optional<Download> download;
        std::optional<APIError> error;

        static Outcome uploaded(QString key) { return {std::move(key), std::nullopt, std::nullopt}; }
        static Outcome file(QByteArray bytes, std::optional<QString> contentType = std::nullopt)
        {
            return {std::nullopt, Download{std::move(bytes), std::move(contentType)}, std::nullopt};
        }
        static Outcome failure(APIError error) { return {std::nullopt, std::nullopt, std::move(error)}; }
    };

    // Every call's answer; none leaves the call open. Offline unless set.
    std::function<std::optional<Outcome>(const Call &)> respond = [](const Call &) {
        return std::optional<Outcome>(Outcome::failure(APIError::offline()));
    };

    QList<Call> calls;

    // Answers the open call with that index into `calls`.
    void answer(qsizetype index, Outcome outcome)
    {
        const auto &pending = m_pending.at(index);
        // Stored before the wake, because settle() checks the outcome again on waking and would go
        // back to waiting if it were still empty.
        pending->outcome = std::move(outcome);
        pending->wake.wakeAll();
    }
    bool isOpen(qsizetype index) const { return !m_pending.at(index)->outcome.has_value(); }

    QCoro::Task<QString> putImage(QByteArray bytes, QString mime, bool shareWithBoard) override
    {
        Call call{QStringLiteral("putImage"), {}, std::move(bytes), std::move(mime), shareWithBoard};
        const Outcome outcome = co_await settle(std::move(call));
        if (outcome.error) {
            throw *outcome.error;
        }
        co_return outcome.key.value();
    }
    QCoro::Task<Download> image(QString key) override { return download({QStringLiteral("image"), key}); }
    QCoro::Task<Download> favicon(QString domain) override { return download({QStringLiteral("favicon"), domain}); }
    QCoro::Task<Download> linkPreview(QString page, bool image) override
    {
        return download({QStringLiteral("linkPreview"), page, {}, {}, image});
    }
    QCoro::Task<Download> boardAsset(QString boardId, QString src) override
    {
        // Both parts share one argument: board b1 and src a.png are recorded as "b1 a.png".
        return download({QStringLiteral("boardAsset"), boardId + QLatin1Char(' ') + src});
    }

private:
    struct Pending {
        std::optional<Outcome> outcome;
        WaitList wake;
    };

    QCoro::Task<Download> download(Call call)
    {
        const Outcome outcome = co_await settle(std::move(call));
        if (outcome.error) {
            throw *outcome.error;
        }
        co_return outcome.download.value();
    }

    QCoro::Task<Outcome> settle(Call call)
    {
        auto pending = std::make_shared<Pending>();
        pending->outcome = respond(call);
        // Both lists grow together with no suspension between, so one index names the same call in
        // `calls` and `m_pending`. While `respond` runs, the call is in neither.
        calls.append(std::move(call));
        m_pending.append(pending);
        while (!pending->outcome) {
            co_await pending->wake.wait();
        }
        co_return *pending->outcome;
    }

    QList<std::shared_ptr<Pending>> m_pending;
};

} // namespace vx::test
