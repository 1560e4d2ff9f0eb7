// A seeded random run of the notes store against the local service over
// HTTPS: local edits (create, recolour, move, delete, undo), changes the same
// user makes from another device, restarts of the application, and faults
// the service injects (error answers, slow answers, dropped connections),
// while every request about one note fails throughout. Once the other faults
// stop, every other note agrees with the service and the failing note's
// changes wait, kept; once its requests go through again, they drain by
// themselves. Then the store and the service agree, no change made here is
// lost and no deleted note comes back.
//
// VX_E2E_SYNC_SEED=s replays the steps of one seed (the timing of the network
// differs from run to run).

#include "local_service.h"
#include "service_client.h"
#include "store_device.h"
#include "wait.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/sync_expectations.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace vx::e2e {
namespace {

const QStringList kColors{QStringLiteral("yellow"), QStringLiteral("pink"), QStringLiteral("blue"),
                          QStringLiteral("green"), QStringLiteral("purple"), QStringLiteral("graphite")};

constexpr int kSteps = 50;
// The longest pause between two steps, in which requests and events move on.
constexpr int kMaxPauseMs = 150;
constexpr int kSettleBoundMs = 20000;
// Long enough for the longest wait between two tries of a change.
constexpr int kDrainBoundMs = 45000;
// The note every request about which fails until the end of the run.
const QString kFailing = QStringLiteral("remote-01");

class SyncRun {
public:
    SyncRun(LocalService &service, quint64 seed) : m_service(service), m_rng(seed)
    {
        m_remote = clientFor(m_service, QString::fromLatin1(kAnaToken));
        m_clock.start();
        for (int i = 0; i < 3; ++i) {
            remoteCreate();
        }
        failThroughout();
        launch();
    }

    void agitate(int steps)
    {
        // The failing note has changes of its own to keep.
        EXPECT_TRUE(waitUntil([this] { return m_device->store().note(kFailing).has_value(); }, kSettleBoundMs));
        recolour(kFailing);
        move(kFailing);
        for (int step = 0; step < steps; ++step) {
            act();
            pause(between(0, kMaxPauseMs));
        }
    }

    void settle()
    {
        note(QStringLiteral("settle"));
        m_service.clearFaults();
        failThroughout();
        EXPECT_TRUE(waitUntil(
            [this] {
                return std::all_of(m_running.cbegin(), m_running.cend(), [](const auto &task) { return task->done(); });
            },
            kSettleBoundMs))
            << "store operations still running";
        // Flushes until the outbox holds nothing but the failing note;
        // deletes still inside their undo window go out when it closes.
        NotesStore &store = m_device->store();
        const auto onlyFailing = [&store] {
            const NotesOutbox &outbox = store.outbox();
            for (const auto *set : {&outbox.creates, &outbox.appearance, &outbox.layouts, &outbox.deletes}) {
                if (std::any_of(set->cbegin(), set->cend(), [](const QString &id) { return id != kFailing; })) {
                    return false;
                }
            }
            return true;
        };
        std::shared_ptr<vx::test::Started<void>> flushing;
        const bool drained = waitUntil(
            [&] {
                if (onlyFailing()) {
                    return true;
                }
                if (!flushing || flushing->done()) {
                    flushing = vx::test::start(store.flush());
                }
                return false;
            },
            kDrainBoundMs);
        EXPECT_TRUE(drained) << "changes of other notes are held back";
        finish(store.load(), kSettleBoundMs);

        // Every other note agrees; the failing one keeps what was done here.
        const QStringList differences = awaitAgreement(store, *m_remote, 10000, kFailing);
        EXPECT_TRUE(differences.isEmpty()) << qPrintable(differences.join(QLatin1Char('\n')));
        const auto failing = m_expect.local.find(kFailing);
        if (failing != m_expect.local.end() && store.note(kFailing)) {
            if (failing->second.deleted) {
                EXPECT_TRUE(store.outbox().deletes.contains(kFailing));
            } else {
                EXPECT_EQ(store.note(kFailing)->color, failing->second.color);
                EXPECT_TRUE(store.outbox().appearance.contains(kFailing));
            }
        }

        // Its requests go through again: the rest drains with nobody asking.
        note(QStringLiteral("failing note recovers"));
        m_service.clearFaults();
        EXPECT_TRUE(waitUntil([&store] { return store.outbox().isEmpty(); }, kDrainBoundMs))
            << "the outbox does not drain by itself";
        finish(store.load(), kSettleBoundMs);
    }

    void check()
    {
        const NotesStore &store = m_device->store();
        EXPECT_TRUE(store.outbox().isEmpty());
        const QStringList differences = awaitAgreement(store, *m_remote);
        EXPECT_TRUE(differences.isEmpty()) << qPrintable(differences.join(QLatin1Char('\n')));

        QMap<QString, Note> served;
        for (const Note &note : awaited(m_remote->notes())) {
            served.insert(note.id, note);
        }
        m_expect.check(served, store);
    }

    QString trail() const { return m_trail.join(QLatin1Char('\n')); }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    template <typename List>
    auto pickFrom(const List &list) -> decltype(list.at(0))
    {
        return list.at(between(0, static_cast<int>(list.size()) - 1));
    }
    void note(const QString &line) { m_trail.append(QStringLiteral("%1 %2").arg(m_clock.elapsed()).arg(line)); }

    // Lets requests, answers and events move on for a while.
    static void pause(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(deadline.remainingTime()));
        }
    }

    // --- The application ---------------------------------------------------

    void launch()
    {
        m_device = std::make_unique<StoreDevice>(m_service, kAnaToken, kAnaId,
                                                 m_dir.filePath(QStringLiteral("notes.json")),
                                                 StoreDevice::Options{true, nullptr});
        NotesStore &store = m_device->store();
        QObject::connect(&store, &NotesStore::undoWindowEnded, [this](const QString &id) { m_pillOpen.erase(id); });
        store.onRemoved = [this](const QString &id, NotesStore::RemovalReason) { m_pillOpen.erase(id); };
        note(QStringLiteral("launched"));
    }

    // The application quits, committing its pending deletes and writing its
    // cache file, and starts again from that file. Requests still on their
    // way reach the service or not; their answers are lost.
    void restart()
    {
        note(QStringLiteral("restart"));
        finish(m_device->store().commitPendingDeletes(), kSettleBoundMs);
        m_device.reset();
        m_pillOpen.clear();
        launch();
    }

    // Every request about the failing note is answered 500 until the
    // faults are cleared.
    void failThroughout()
    {
        const QJsonObject fault{{QStringLiteral("pathPrefix"), QStringLiteral("/notes/") + kFailing},
                                {QStringLiteral("status"), 500},
                                {QStringLiteral("count"), 1000000}};
        m_service.injectFault(QJsonDocument(fault).toJson(QJsonDocument::Compact));
    }

    void injectFault()
    {
        QJsonObject fault{{QStringLiteral("pathPrefix"), chance(0.8) ? QStringLiteral("/notes") : QStringLiteral("/")},
                          {QStringLiteral("count"), between(1, 4)}};
        switch (between(0, 3)) {
        case 0:
            fault.insert(QStringLiteral("status"), pickFrom(QList<int>{500, 502, 503, 503, 408, 429}));
            break;
        case 1:
            fault.insert(QStringLiteral("delayMs"), between(100, 1200));
            break;
        case 2:
            // The HTTP client sends a request again when its connection
            // closes without an answer; some drops reach the store, some not.
            fault.insert(QStringLiteral("drop"), true);
            fault.insert(QStringLiteral("count"), between(1, 8));
            break;
        default:
            fault.insert(QStringLiteral("status"), 503);
            fault.insert(QStringLiteral("delayMs"), between(100, 800));
            break;
        }
        const QByteArray body = QJsonDocument(fault).toJson(QJsonDocument::Compact);
        note(QStringLiteral("fault ") + QString::fromUtf8(body));
        m_service.injectFault(body);
    }

    void act()
    {
        const int roll = between(0, 99);
        if (roll < 12) {
            localCreate();
        } else if (roll < 26) {
            localRecolour();
        } else if (roll < 38) {
            localMove();
        } else if (roll < 46) {
            localDelete();
        } else if (roll < 51) {
            localUndo();
        } else if (roll < 56) {
            remoteRecolour();
        } else if (roll < 61) {
            remoteMove();
        } else if (roll < 65) {
            remoteCreate();
        } else if (roll < 69) {
            remoteDelete();
        } else if (roll < 74) {
            note(QStringLiteral("flush"));
            m_running.push_back(vx::test::start(m_device->store().flush()));
        } else if (roll < 78) {
            note(QStringLiteral("load"));
            m_running.push_back(vx::test::start(m_device->store().load()));
        } else if (roll < 96) {
            injectFault();
        } else if (roll < 98) {
            restart();
        }
    }

    // --- This device -------------------------------------------------------

    std::optional<QString> visibleNote()
    {
        const QList<Note> visible = m_device->store().visible();
        if (visible.isEmpty()) {
            return std::nullopt;
        }
        return pickFrom(visible).id;
    }

    void localCreate()
    {
        NotesStore &store = m_device->store();
        const QString id = store.create(QPointF(between(0, 900), between(0, 700)), pickFrom(kColors));
        note(QStringLiteral("create ") + id);
        vx::test::SyncExpectations::Local &expect = m_expect.local[id];
        expect.created = true;
        expect.layoutStamp = store.note(id)->layout->updatedAt;
        expect.x = store.note(id)->layout->x;
    }

    void localRecolour()
    {
        if (const auto id = visibleNote()) {
            recolour(*id);
        }
    }

    void recolour(const QString &id)
    {
        NotesStore &store = m_device->store();
        const QString color = pickFrom(kColors);
        note(QStringLiteral("recolour %1 %2").arg(id, color));
        m_running.push_back(vx::test::start(store.updateAppearance(id, {AppearanceChange::Color{color}}, chance(0.5))));
        vx::test::SyncExpectations::Local &expect = m_expect.local[id];
        expect.appearanceStamp = store.note(id)->updatedAt;
        expect.color = color;
    }

    void localMove()
    {
        if (const auto id = visibleNote()) {
            move(*id);
        }
    }

    void move(const QString &id)
    {
        NotesStore &store = m_device->store();
        Layout layout = store.note(id)->layout.value_or(Layout{id});
        layout.x = between(0, 1200);
        layout.open = true;
        note(QStringLiteral("move %1 %2").arg(id).arg(*layout.x));
        store.updateLayoutNow(id, layout);
        vx::test::SyncExpectations::Local &expect = m_expect.local[id];
        expect.layoutStamp = store.note(id)->layout->updatedAt;
        expect.x = layout.x;
    }

    void localDelete()
    {
        const auto id = visibleNote();
        if (!id) {
            return;
        }
        note(QStringLiteral("delete ") + *id);
        m_device->store().deleteNote(*id);
        m_expect.local[*id].deleted = true;
        m_pillOpen.insert(*id);
    }

    void localUndo()
    {
        if (m_pillOpen.empty()) {
            return;
        }
        const QString id = *std::next(m_pillOpen.begin(), between(0, static_cast<int>(m_pillOpen.size()) - 1));
        note(QStringLiteral("undo ") + id);
        m_device->store().restoreNow(id);
        m_pillOpen.erase(id);
        m_expect.local[id].deleted = false;
    }

    // --- The other device --------------------------------------------------

    // Runs one call of the other device; the answer, or none when the call
    // failed. Every injected failure comes before the service acts, so a
    // failed call changed nothing.
    template <typename T, typename Call>
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> remotely(const QString &what, Call call)
    {
        const auto started = finish(call(), kSettleBoundMs);
        if (!started->done()) {
            return std::nullopt;
        }
        try {
            if constexpr (std::is_void_v<T>) {
                started->value();
                return true;
            } else {
                return started->value();
            }
        } catch (const APIError &error) {
            note(QStringLiteral("remote %1 failed: %2").arg(what, error.describe()));
            return std::nullopt;
        }
    }

    std::optional<Note> remoteNote()
    {
        const auto notes = remotely<QList<Note>>(QStringLiteral("list"), [this] { return m_remote->notes(); });
        if (!notes || notes->isEmpty()) {
            return std::nullopt;
        }
        return pickFrom(*notes);
    }

    // The other device stamps its edits as this one does: the larger of its
    // clock and the stamp it knows plus one.
    static qint64 stampAfter(qint64 known) { return std::max(QDateTime::currentMSecsSinceEpoch(), known + 1); }

    void remoteRecolour()
    {
        const auto target = remoteNote();
        if (!target) {
            return;
        }
        NotesAPI::Patch patch;
        patch.color = pickFrom(kColors);
        patch.updatedAt = stampAfter(target->updatedAt);
        note(QStringLiteral("remote recolour %1 %2 @%3").arg(target->id, *patch.color).arg(patch.updatedAt));
        m_expect.remoteAppearance[target->id] = std::max(m_expect.remoteAppearance.value(target->id, 0), patch.updatedAt);
        const auto answered =
            remotely<Note>(QStringLiteral("recolour"), [this, id = target->id, patch] { return m_remote->patch(id, patch); });
        if (answered && answered->updatedAt == patch.updatedAt) {
            m_expect.remoteColor[target->id] = *patch.color;
        } else {
            // Taken or not, the colour it leaves is not known here.
            m_expect.remoteColor.remove(target->id);
        }
    }

    void remoteMove()
    {
        const auto target = remoteNote();
        if (!target) {
            return;
        }
        Layout layout = target->layout.value_or(Layout{target->id});
        layout.x = between(0, 1200);
        layout.updatedAt = stampAfter(layout.updatedAt);
        note(QStringLiteral("remote move %1 %2 @%3").arg(target->id).arg(*layout.x).arg(layout.updatedAt));
        m_expect.remoteLayout[target->id] = std::max(m_expect.remoteLayout.value(target->id, 0), layout.updatedAt);
        remotely<Layout>(QStringLiteral("move"),
                         [this, id = target->id, layout] { return m_remote->putLayout(id, layout); });
    }

    void remoteCreate()
    {
        NotesAPI::NewNote created;
        created.id = QStringLiteral("remote-%1").arg(++m_remoteIds, 2, 10, QLatin1Char('0'));
        created.color = pickFrom(kColors);
        created.font = QStringLiteral("system");
        created.fontSize = 15;
        note(QStringLiteral("remote create ") + created.id);
        remotely<Note>(QStringLiteral("create"), [this, created] { return m_remote->createNote(created); });
    }

    void remoteDelete()
    {
        const auto target = remoteNote();
        if (!target) {
            return;
        }
        note(QStringLiteral("remote delete ") + target->id);
        m_expect.remoteDeleted.insert(target->id);
        remotely<void>(QStringLiteral("delete"), [this, id = target->id] { return m_remote->deleteNote(id); });
    }

    LocalService &m_service;
    std::mt19937_64 m_rng;
    QTemporaryDir m_dir;
    QElapsedTimer m_clock;
    std::shared_ptr<APIClient> m_remote;
    std::unique_ptr<StoreDevice> m_device;
    std::vector<std::shared_ptr<vx::test::Started<void>>> m_running;
    int m_remoteIds = 0;

    vx::test::SyncExpectations m_expect;
    std::set<QString> m_pillOpen;
    QStringList m_trail;
};

std::vector<quint64> seeds()
{
    bool ok = false;
    const quint64 one = qEnvironmentVariable("VX_E2E_SYNC_SEED").toULongLong(&ok);
    if (ok) {
        return {one};
    }
    return {1, 2};
}

TEST(NotesStoreSync, StoreAndServiceAgreeAfterFaultsAndEditsOnTwoDevices)
{
    for (const quint64 seed : seeds()) {
        SCOPED_TRACE(::testing::Message() << "replay with VX_E2E_SYNC_SEED=" << seed);
        const auto service = LocalService::start();
        ASSERT_TRUE(service);
        SyncRun run(*service, seed);
        run.agitate(kSteps);
        run.settle();
        run.check();
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " failed; its steps:\n" << qPrintable(run.trail());
            return;
        }
    }
}

} // namespace
} // namespace vx::e2e
