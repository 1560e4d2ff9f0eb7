// A seeded, deterministic simulation of the notes store against the service:
// local edits, remote changes arriving as live events, slow and reordered
// answers, transient failures, lost answers, expired sessions, offline
// spells, crashes of the application, overlapping loads, spells in which the
// service restamps what it stores, and notes the service keeps refusing, all
// on virtual time. Once the agitation stops, with nobody asking for a flush
// or a load, every change but those of the refused notes reaches the
// service; when the service takes those again the outbox drains by itself.
// After everything settles the store and the service agree, no durable local
// change is lost, a newer edit from elsewhere wins, and no deleted note comes
// back.
//
// VX_NOTES_SIM_SEEDS=n runs seeds 1..n (default 300); VX_NOTES_SIM_SEED=s
// replays one seed.

#include "checked_cache_writer.h"
#include "fake_service.h"
#include "stores/notes_cache.h"
#include "stores/notes_store.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/scratch_directory.h"

#include <QTemporaryDir>

#include "support/sync_expectations.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace vx;
using namespace vx::test;

namespace {

const QStringList kColors{"yellow", "pink", "blue", "green", "purple", "graphite"};
const QString kAccount = QStringLiteral("u1");

// Runs a real NotesStore against a FakeService on a manual clock, with one random generator behind
// every choice, so a seed fixes the run. Delays, retries and relaunches move on only when
// something advances m_clock. Each action changes the store or the service and records in m_expect
// what must come of it; crash() takes back what could not have survived. m_process and
// m_connection number the lives of the application and of the socket, so that work begun in an
// earlier one can tell that it is stale.
class Simulation {
public:
    explicit Simulation(quint64 seed) : m_rng(seed)
    {
        m_service->before = [this](const FakeService::Call &call) { return requestArrives(call); };
        m_service->after = [this](const FakeService::Call &call) { return answerReturns(call); };
        m_service->broadcast = [this](const NoteEvent &event) { send(event); };
        // These are r0001 to r0004, made while the socket is down, so no event announces them and
        // the first load has to bring them. r0001 is one of the refused notes.
        for (int i = 0; i < 4; ++i) {
            remoteCreate();
        }
        launch();
    }

    ~Simulation()
    {
        // Let every suspended request finish before the service goes.
        m_shuttingDown = true;
        m_faults = false;
        // The store goes first, then the clock runs on while the members that the hooks and timers
        // use still exist. A relaunch or sign-in due in that minute sees m_shuttingDown and does
        // nothing.
        m_store.reset();
        m_clock->advance(60s);
    }

    void agitate(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            // Time passes before the action, so answers, events and timers that fall due are
            // handled between two actions. The gap can be 0 ms, which puts two actions at the same
            // instant.
            m_clock->advance(Millis(between(0, 1500)));
            act();
            checkInvariants();
        }
    }

    // The faults stop but for the refused notes; nobody asks for a flush or
    // a load. Every other change made here reaches the service by itself,
    // and then, once the service takes the refused notes again, theirs.
    void calm()
    {
        m_faults = false;
        m_unauthorizedNext = false;
        m_service->restamp = false;
        note("calm");
        // What agitation left pending ends early in this wait: a relaunch is due within 3 s, a
        // sign-in within 4 s, the network within 6 s. The rest is for the store's own retries.
        m_clock->advance(150s);
        // A fatal assertion leaves only this method. The test still goes on to settle(), which
        // launches the application if there is none, so check() has a store to look at.
        ASSERT_TRUE(appUp()) << "the application did not come back";
        const NotesStore &store = *m_store;
        const NotesOutbox &outbox = store.outbox();
        for (const auto *set : {&outbox.creates, &outbox.appearance, &outbox.layouts, &outbox.deletes}) {
            for (const QString &id : *set) {
                EXPECT_TRUE(m_stubborn.contains(id)) << "still queued: " << qPrintable(id);
            }
        }
        // (A load that failed may have left remote changes unseen here; the
        // next connection's load brings them.)
        m_expect.check(m_service->noteRecords, store, m_stubborn);
        note("refusals end");
        // From here the service takes the refused notes too. Nothing calls flush(), so only a
        // retry that the store planned by itself can empty the outbox within the wait.
        m_stubborn.clear();
        m_clock->advance(150s);
        EXPECT_TRUE(m_store->outbox().isEmpty()) << "the outbox does not drain by itself";
    }

    void settle()
    {
        m_faults = false;
        m_unauthorizedNext = false;
        m_service->restamp = false;
        m_stubborn.clear();
        note("settle");
        // Longer than the longest spell, 6 s offline, so a relaunch or sign-in already planned has
        // run before the two guards below look.
        m_clock->advance(15s);
        if (!m_store) {
            launch();
        }
        if (!m_signedIn) {
            signIn();
        }
        // The hooks add at most 900 ms each way, 1.8 s to a request, so each round leaves room for
        // a load and for requests that follow from it. Later rounds pick up what an earlier one
        // changed.
        for (int round = 0; round < 3; ++round) {
            start(m_store->load());
            m_clock->advance(20s);
        }
        start(m_store->flush());
        m_clock->advance(20s);
    }

    void check() const
    {
        const NotesStore &store = *m_store;
        EXPECT_TRUE(store.outbox().isEmpty());
        EXPECT_EQ(store.notes().keys(), m_service->noteRecords.keys());
        for (auto held = store.notes().cbegin(); held != store.notes().cend(); ++held) {
            EXPECT_FALSE(held->isDeleting) << qPrintable(held.key());
            // value() gives a default note for an id the service lacks, so an extra note in the
            // store shows up as a mismatch and adds nothing to the service's records.
            EXPECT_EQ(held->note, m_service->noteRecords.value(held.key())) << qPrintable(held.key());
        }
        m_expect.check(m_service->noteRecords, store);
    }

    // The last steps; all of them with VX_NOTES_SIM_TRAIL set.
    QString trail() const
    {
        // It is enough that the variable is set; even an empty value or 0 gives the whole trail.
        const qsizetype keep = qEnvironmentVariableIsSet("VX_NOTES_SIM_TRAIL") ? m_trail.size() : 80;
        // The clamp matters for short runs: with 50 lines kept, 50 - 80 would be a negative start.
        return m_trail.mid(std::max<qsizetype>(0, m_trail.size() - keep)).join('\n');
    }

private:
    // Both ends are included. Every draw moves the generator on, so adding, removing or reordering
    // one changes all that follows for the same seed. The standard leaves the distributions'
    // method to the library, so a seed replays only with the same one.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    template <typename List>
    auto pickFrom(const List &list) -> decltype(list.at(0))
    {
        // The list must not be empty, as between(0, -1) has no valid range; the callers check
        // first. The result refers into the list and must not outlive it.
        return list.at(between(0, static_cast<int>(list.size()) - 1));
    }
    void note(const QString &line) { m_trail.append(QStringLiteral("%1 %2").arg(m_clock->now().count()).arg(line)); }

    // An expired session leaves the store in place but signed out, so a store alone is not enough.
    bool appUp() const { return m_store && m_signedIn; }

    // --- The network -------------------------------------------------------

    QCoro::Task<> requestArrives(FakeService::Call call)
    {
        // Remembered across the delay: a crash or quit meanwhile raises m_process, and the dead
        // process's request then fails here.
        const int process = m_process;
        if (!m_online) {
            throw APIError::offline();
        }
        co_await m_clock->sleep(Millis(between(0, 900)));
        // Only the state at the end of the delay counts. A network that went and came back within
        // it lets the request through.
        if (process != m_process || !m_online) {
            // The application died, or the network went, on the way there.
            throw APIError::offline();
        }
        // The flag is spent on the first request to get this far, whichever it is, so one roll in
        // act() expires one session. The session ends before the exception reaches the caller, so
        // the store is reset while its request is still open.
        if (m_faults && m_unauthorizedNext) {
            m_unauthorizedNext = false;
            note("401 on " + call.method);
            expireSession();
            throw APIError::unauthorized();
        }
        note("-> " + call.method + " " + call.id);
        // Does not depend on m_faults, so the refusals go on through the first half of calm(),
        // when the random failures have stopped.
        if (m_stubborn.contains(call.id)) {
            static const int statuses[] = {500, 502, 504, 408, 429};
            const int status = statuses[between(0, 4)];
            note(QStringLiteral("%1 on %2 %3 (refused)").arg(status).arg(call.method, call.id));
            throw APIError::server(status, QStringLiteral("http_%1").arg(status), QString());
        }
        if (m_faults && chance(0.08)) {
            static const int statuses[] = {500, 502, 503, 408, 429};
            const int status = statuses[between(0, 4)];
            note(QStringLiteral("%1 on %2 %3").arg(status).arg(call.method, call.id));
            throw APIError::server(status, QStringLiteral("http_%1").arg(status), QString());
        }
    }

    QCoro::Task<> answerReturns(FakeService::Call call)
    {
        // By now the service has handled the call. Failing here leaves a change stored that the
        // store believes failed, so the store has to cope with sending it again.
        const int process = m_process;
        co_await m_clock->sleep(Millis(between(0, 900)));
        if (process != m_process || !m_online || (m_faults && chance(0.04))) {
            note("answer lost: " + call.method + " " + call.id);
            throw APIError::offline();
        }
        note("<- " + call.method + " " + call.id);
    }

    // Live events keep their order on one connection and die with it.
    void send(const NoteEvent &event)
    {
        if (!m_socketUp) {
            return;
        }
        const int connection = m_connection;
        // An event never gets a time before the one sent ahead of it. If one sent at 1000 is due
        // at 1600 and the next, sent at 1100, draws 200 ms, the second moves from 1300 to 1600 as
        // well.
        const Millis at = std::max(m_lastEventAt, m_clock->now() + Millis(between(0, 700)));
        m_lastEventAt = at;
        m_clock->schedule(at - m_clock->now(), [this, connection, event] {
            // The number catches a socket that was closed and opened again meanwhile: m_socketUp
            // is true then, but the event belonged to the old connection.
            if (connection == m_connection && m_socketUp && appUp()) {
                m_store->apply(event);
            }
        });
    }

    void connect()
    {
        ++m_connection;
        // The socket is up before the load starts, so a change on the service during the load is
        // sent as an event. The store may therefore get the event before the load's answer.
        m_socketUp = true;
        m_lastEventAt = m_clock->now();
        note("connected");
        start(m_store->load());
    }

    void disconnect()
    {
        // Both connect() and disconnect() raise the number, so events still on their way no longer
        // match, even before a new connection exists.
        ++m_connection;
        m_socketUp = false;
    }

    // --- The application ---------------------------------------------------

    void launch()
    {
        // The id counter belongs to the simulation and goes on across launches, so a relaunched
        // application never reuses an id. The first one is l0001, which the service refuses.
        m_store = std::make_unique<NotesStore>(NotesStore::Services{m_service, m_service, m_service}, m_clock,
                                               m_dir.filePath("notes.json"), nullptr,
                                               [this] { return QStringLiteral("l%1").arg(++m_localIds, 4, 10, QLatin1Char('0')); });
        // What the run reads back at a crash is what the store asked to write.
        m_store->useCacheWriter(std::make_shared<CheckedCacheWriter>([this] { return m_store.get(); }));
        // Keeps m_pillOpen to notes whose delete can still be undone: an id leaves when its window
        // ends or the note is removed, so localUndo() does not pick it later.
        QObject::connect(m_store.get(), &NotesStore::undoWindowEnded, [this](const QString &id) { m_pillOpen.erase(id); });
        m_store->onRemoved = [this](const QString &id, NotesStore::RemovalReason) { m_pillOpen.erase(id); };
        m_signedIn = true;
        m_store->useAccount(kAccount);
        note("launched");
        accountLoaded();
    }

    // The account's load and, with the network, the socket's first one,
    // both on their way at once.
    void accountLoaded()
    {
        // Without a network nothing starts here; the end of the offline spell calls connect(),
        // which loads.
        if (m_online) {
            start(m_store->load());
            connect();
        }
    }

    void crash()
    {
        note("crash");
        // Raised before anything else, so requests and answers still travelling for this process
        // fail when their delay ends.
        ++m_process;
        disconnect();
        // Read while the old store still exists, because the comparison below needs the file, the
        // service and the store's last state together.
        const auto lastWritten = NotesCache::read(m_dir.filePath("notes.json"));
        QMap<QString, Note> written;
        NotesOutbox::IdSet writtenDeletes;
        if (lastWritten) {
            for (const Note &n : lastWritten->notes) {
                written.insert(n.id, n);
            }
            writtenDeletes = lastWritten->outbox.deletes;
        }
        // What had not reached the file or the service dies with the process.
        for (auto &[id, expect] : m_expect.local) {
            const Note *file = written.contains(id) ? &written[id] : nullptr;
            const Note *service = m_service->noteRecords.contains(id) ? &m_service->noteRecords[id] : nullptr;
            // Neither copy knows the note, so nothing can bring it back and its colour and
            // position are no longer expected either.
            if (expect.created && !file && !service) {
                note("crash forgets create " + id);
                expect.created = false;
                expect.appearanceStamp.reset();
                expect.layoutStamp.reset();
            }
            // The service stamps a new note with its own clock, so only its
            // colour tells whether a recolour reached it.
            const bool recolourKept = expect.appearanceStamp
                && ((file && file->updatedAt >= *expect.appearanceStamp)
                    || (service && service->updatedAt >= *expect.appearanceStamp && service->color == expect.color));
            // A stamp at or above the expected one counts as kept, since a newer edit may have
            // replaced this one. With blue expected at 5000, a file at 4000 and a service note at
            // 6000 in pink, the recolour is not known to have survived and is dropped.
            if (expect.appearanceStamp && !recolourKept) {
                // It may still land from a request on its way.
                expect.appearanceStamp.reset();
                m_expect.remoteColor.remove(id);
            }
            // A missing note or layout gives -1, below any real stamp, so it counts as not holding
            // the move.
            const auto layoutStamp = [](const Note *n) { return n && n->layout ? n->layout->updatedAt : qint64(-1); };
            if (expect.layoutStamp && layoutStamp(file) < *expect.layoutStamp
                && layoutStamp(service) < *expect.layoutStamp) {
                expect.layoutStamp.reset();
            }
            // Once the store has let go of the note, the delete no longer hangs on the file. A
            // delete is forgotten only if the file lacks it and the store still held the note.
            const bool committed = !m_store->notes().contains(id);
            if (expect.deleted && !writtenDeletes.contains(id) && !committed) {
                note("crash forgets delete " + id);
                expect.deleted = false;
            } else if (!expect.deleted && writtenDeletes.contains(id)) {
                // The undo never reached the file, which still queues the delete, so the
                // relaunched application will carry it out.
                note("crash forgets undo " + id);
                expect.deleted = true;
            }
        }
        m_store.reset();
        m_pillOpen.clear();
        m_clock->schedule(Millis(between(100, 3000)), [this] {
            if (!m_shuttingDown) {
                launch();
            }
        });
    }

    // The application quits: pending deletes go out and the file is written
    // before the process ends.
    void quit()
    {
        note("quit");
        const auto quitting = start(m_store->commitPendingDeletes());
        // The loop moves the clock itself, as the requests could not finish otherwise. Faults stay
        // on and other timers fire meanwhile. The limit is 100 s of virtual time, so a commit that
        // hangs fails the test and does not block it.
        for (int i = 0; i < 1000 && !quitting->done(); ++i) {
            m_clock->advance(100ms);
        }
        ASSERT_TRUE(quitting->done());
        // Raised only after the commit is done, or the deletes' own requests would be cut off.
        // Unlike crash(), this takes nothing back from m_expect: a quit must lose no change.
        ++m_process;
        disconnect();
        m_store.reset();
        m_pillOpen.clear();
        m_clock->schedule(Millis(between(100, 3000)), [this] {
            if (!m_shuttingDown) {
                launch();
            }
        });
    }

    void expireSession()
    {
        if (!m_signedIn || !m_store) {
            return;
        }
        m_signedIn = false;
        disconnect();
        m_store->reset(SignOutReason::expired);
        m_pillOpen.clear();
        // A 401 can arrive while quit() is waiting. The process then ends before this timer runs,
        // and the next launch signs in by itself, so the old timer must do nothing.
        const int process = m_process;
        m_clock->schedule(Millis(between(500, 4000)), [this, process] {
            if (process == m_process && m_store && !m_signedIn && !m_shuttingDown) {
                signIn();
            }
        });
    }

    void signIn()
    {
        note("signed in");
        m_signedIn = true;
        m_store->useAccount(kAccount);
        accountLoaded();
    }

    void offlineSpell()
    {
        note("offline");
        m_online = false;
        disconnect();
        m_clock->schedule(Millis(between(500, 6000)), [this] {
            note("online");
            m_online = true;
            // If the application is down or signed out now, its next launch or sign-in finds
            // m_online true and connects then.
            if (appUp()) {
                connect();
            }
        });
    }

    // --- Actions -----------------------------------------------------------

    void act()
    {
        // The limits add up, so each branch's share is the distance from the one before: a
        // recolour has 30 - 12 = 18 in 100, a crash only roll 95. A roll whose condition does not
        // hold is a step in which only time passes.
        const int roll = between(0, 99);
        if (roll < 12) {
            localCreate();
        } else if (roll < 30) {
            localRecolour();
        } else if (roll < 45) {
            localMove();
        } else if (roll < 53) {
            localDelete();
        } else if (roll < 58) {
            localUndo();
        } else if (roll < 68) {
            remoteRecolour();
        } else if (roll < 76) {
            remoteMove();
        } else if (roll < 80) {
            remoteCreate();
        } else if (roll < 84) {
            remoteDelete();
        } else if (roll < 88) {
            if (appUp()) {
                start(m_store->flush());
            }
        } else if (roll < 92) {
            if (m_online) {
                offlineSpell();
            }
        } else if (roll < 95) {
            if (appUp()) {
                m_unauthorizedNext = true;
            }
        } else if (roll < 96) {
            if (appUp()) {
                crash();
            }
        } else if (roll < 97) {
            if (chance(0.5)) {
                restampSpell();
            } else {
                remoteRecolourUnconfirmed();
            }
        } else if (roll < 98) {
            if (appUp()) {
                quit();
            }
        } else if (appUp() && m_online) {
            note("reconnect");
            disconnect();
            connect();
        }
    }

    std::optional<QString> visibleNote()
    {
        if (!appUp()) {
            return std::nullopt;
        }
        const QList<Note> visible = m_store->visible();
        if (visible.isEmpty()) {
            return std::nullopt;
        }
        return pickFrom(visible).id;
    }

    void localCreate()
    {
        if (!appUp()) {
            return;
        }
        const QString id = m_store->create(QPointF(between(0, 900), between(0, 700)));
        note("create " + id);
        m_expect.local[id] = vx::test::SyncExpectations::Local{true};
        // The store chooses the stamp, so it is read back and not computed here. crash() later
        // compares it with the file and the service.
        m_expect.local[id].layoutStamp = m_store->note(id)->layout->updatedAt;
        m_expect.local[id].x = m_store->note(id)->layout->x;
    }

    void localRecolour()
    {
        const auto id = visibleNote();
        if (!id) {
            return;
        }
        const QString color = pickFrom(kColors);
        note(QStringLiteral("recolour %1 %2").arg(*id, color));
        start(m_store->updateAppearance(*id, {AppearanceChange::Color{color}}, chance(0.5)));
        vx::test::SyncExpectations::Local &expect = m_expect.local[*id];
        // Read before the clock moves again, so this relies on the store applying the change at
        // once when the call starts, not when the service answers.
        expect.appearanceStamp = m_store->note(*id)->updatedAt;
        expect.color = color;
    }

    void localMove()
    {
        const auto id = visibleNote();
        if (!id) {
            return;
        }
        // A note that has no layout yet starts from an empty one, so moves also cover the first
        // layout of a note.
        Layout layout = m_store->note(*id)->layout.value_or(Layout{*id});
        layout.x = between(0, 1200);
        layout.open = true;
        note(QStringLiteral("move %1 %2").arg(*id).arg(*layout.x));
        m_store->updateLayoutNow(*id, layout);
        vx::test::SyncExpectations::Local &expect = m_expect.local[*id];
        expect.layoutStamp = m_store->note(*id)->layout->updatedAt;
        expect.x = layout.x;
    }

    void localDelete()
    {
        const auto id = visibleNote();
        if (!id) {
            return;
        }
        note("delete " + *id);
        m_store->deleteNote(*id);
        m_expect.local[*id].deleted = true;
        m_pillOpen.insert(*id);
    }

    void localUndo()
    {
        if (!appUp() || m_pillOpen.empty()) {
            return;
        }
        // m_pillOpen is an ordered set, so the same draw picks the same note on a replay.
        const QString id = *std::next(m_pillOpen.begin(), between(0, static_cast<int>(m_pillOpen.size()) - 1));
        note("undo " + id);
        m_store->restoreNow(id);
        m_pillOpen.erase(id);
        m_expect.local[id].deleted = false;
    }

    std::optional<QString> serviceNote()
    {
        const QStringList ids = m_service->noteRecords.keys();
        if (ids.isEmpty()) {
            return std::nullopt;
        }
        return pickFrom(ids);
    }

    void remoteRecolour()
    {
        const auto id = serviceNote();
        if (id) {
            recolourOnService(*id);
        }
    }

    void recolourOnService(const QString &id)
    {
        // operator[] would create a missing note, so callers pass only ids the service holds.
        Note &stored = m_service->noteRecords[id];
        // Always newer than what is stored, even if that stamp is ahead of the clock: with 5000
        // stored and the clock at 4800 the result is 5001. An equal stamp would not make this the
        // newer edit.
        stored.updatedAt = std::max(m_clock->wallMillis(), stored.updatedAt + 1);
        stored.color = pickFrom(kColors);
        m_expect.remoteAppearance[id] = stored.updatedAt;
        m_expect.remoteColor[id] = stored.color;
        note(QStringLiteral("remote recolour %1 %2 @%3").arg(id, stored.color).arg(stored.updatedAt));
        send(NoteEvent{NoteEvent::Upsert{stored}});
    }

    // The service stores stamps of its own for a while.
    void restampSpell()
    {
        // One spell at a time; otherwise the first spell's timer would cut the second short.
        if (m_service->restamp) {
            return;
        }
        note("restamping");
        m_service->restamp = true;
        m_clock->schedule(Millis(between(1000, 8000)), [this] {
            note("restamping ends");
            m_service->restamp = false;
        });
    }

    // Another device recolours a note made here whose create reached the
    // service but whose answer has not (yet) come back.
    void remoteRecolourUnconfirmed()
    {
        if (!m_store) {
            return;
        }
        for (const QString &id : m_store->outbox().creates) {
            // Still queued here and already on the service means the create's answer is
            // outstanding or was lost. A create sent again must not cover the newer colour.
            if (m_service->noteRecords.contains(id)) {
                recolourOnService(id);
                return;
            }
        }
    }

    void remoteMove()
    {
        const auto id = serviceNote();
        if (!id) {
            return;
        }
        Note &stored = m_service->noteRecords[*id];
        Layout layout = stored.layout.value_or(Layout{*id});
        // Only the layout's stamp advances; the note's own updatedAt stays, as it dates the
        // appearance.
        layout.updatedAt = std::max(m_clock->wallMillis(), layout.updatedAt + 1);
        layout.x = between(0, 1200);
        stored.layout = layout;
        m_expect.remoteLayout[*id] = layout.updatedAt;
        note(QStringLiteral("remote move %1").arg(*id));
        send(NoteEvent{NoteEvent::LayoutUpsert{*id, layout}});
    }

    void remoteCreate()
    {
        const QString id = QStringLiteral("r%1").arg(++m_remoteIds, 4, 10, QLatin1Char('0'));
        const Note created = FakeService::serviceNote(id, m_clock->wallMillis());
        m_service->noteRecords.insert(id, created);
        note("remote create " + id);
        send(NoteEvent{NoteEvent::Upsert{created}});
    }

    void remoteDelete()
    {
        const auto id = serviceNote();
        if (!id) {
            return;
        }
        m_service->noteRecords.remove(*id);
        m_service->deletedIds.insert(*id);
        m_expect.remoteDeleted.insert(*id);
        note("remote delete " + *id);
        send(NoteEvent{NoteEvent::Removed{*id}});
    }

    void checkInvariants() const
    {
        if (!m_store) {
            return;
        }
        for (auto held = m_store->notes().cbegin(); held != m_store->notes().cend(); ++held) {
            // Looks only at notes the store holds; a queued delete without a held note passes. The
            // assertion leaves just this method, so agitation continues after a failure.
            ASSERT_EQ(held->isDeleting, m_store->outbox().deletes.contains(held.key())) << qPrintable(held.key());
        }
    }

    std::mt19937_64 m_rng;
    // Declared before m_service, whose initialiser uses it; members are initialised in this order.
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeService> m_service = std::make_shared<FakeService>(m_clock);
    // Outlives each store, so a relaunch finds the file that the previous process left.
    QTemporaryDir m_dir{scratchDirectory(QStringLiteral("vx-notes-sim"))};
    std::unique_ptr<NotesStore> m_store;

    int m_process = 0;
    int m_connection = 0;
    bool m_socketUp = false;
    bool m_online = true;
    bool m_signedIn = false;
    bool m_faults = true;
    bool m_unauthorizedNext = false;
    bool m_shuttingDown = false;
    Millis m_lastEventAt{0};
    int m_localIds = 0;
    int m_remoteIds = 0;

    // Notes the service refuses every request of, as if it could not take
    // them, until the refusals end.
    QSet<QString> m_stubborn{QStringLiteral("r0001"), QStringLiteral("l0001")};

    vx::test::SyncExpectations m_expect;
    std::set<QString> m_pillOpen;
    QStringList m_trail;
};

std::vector<quint64> seeds()
{
    bool ok = false;
    // A single seed takes precedence over a count. An unset or unreadable value clears ok and
    // falls through to the range.
    const quint64 one = qEnvironmentVariable("VX_NOTES_SIM_SEED").toULongLong(&ok);
    if (ok) {
        return {one};
    }
    const int count = qEnvironmentVariableIntValue("VX_NOTES_SIM_SEEDS", &ok);
    std::vector<quint64> all;
    // An unset or unreadable count means 300; a count of 0 gives an empty list.
    for (int seed = 1; seed <= (ok ? count : 300); ++seed) {
        all.push_back(static_cast<quint64>(seed));
    }
    return all;
}

} // namespace

TEST(NotesSyncSimulation, StoreAndServiceAgreeAfterAgitation)
{
    for (const quint64 seed : seeds()) {
        SCOPED_TRACE(::testing::Message() << "replay with VX_NOTES_SIM_SEED=" << seed);
        Simulation simulation(seed);
        simulation.agitate(150);
        // calm() has to come before settle(): the loads and the flush that settle() asks for would
        // hide a store that does not recover by itself.
        simulation.calm();
        simulation.settle();
        simulation.check();
        // Stops at the first failing seed, so the trail printed belongs to the failure reported.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " failed; last steps:\n" << qPrintable(simulation.trail());
            return;
        }
    }
}
