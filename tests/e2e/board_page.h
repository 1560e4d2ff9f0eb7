#pragma once

#include "note_page.h"

#include "board/board_bridge.h"
#include "board/board_file_panels.h"
#include "editor/editor_ticket.h"
#include "editor/quick_editor_page.h"
#include "service/api_client.h"

#include <QJsonObject>
#include <QQuickWindow>

#include <memory>
#include <optional>

namespace vx::e2e {

// What a board tab would answer for its page, kept for the test to read.
class RecordingBoardServices final : public BoardPageServices {
public:
    struct HitAnswer {
        QString requestId;
        std::optional<QString> folderId;
        std::optional<QString> name;
    };

    BoardSession session() override { return signedIn; }
    void signedOut() override { ++signOuts; }
    bool isMainBoard() override { return main; }
    QCoro::Task<> whenCreated() override { co_return; }
    BoardTheme currentTheme() override { return theme; }
    void openSticky(const QString &noteId) override { opened.append(noteId); }
    void openBoard(const QString &boardId, const std::optional<QString> &) override { opened.append(boardId); }
    void openURL(const QUrl &url) override { opened.append(url.toString()); }
    void projectAt(const QString &requestId, const std::optional<QString> &folderId,
                   const std::optional<QString> &name) override
    {
        hits.append(HitAnswer{requestId, folderId, name});
    }
    void pickSticky(std::function<void(std::optional<QString>)> reply) override { reply(picked); }
    void openFile(const QString &key, const QString &) override { opened.append(key); }
    void viewChanged(BoardView view) override { views.append(view); }
    void openProject(const QString &folderId) override { opened.append(folderId); }
    void alert(const QString &message) override { alerts.append(message); }
    void beep() override {}
    QCoro::Task<std::optional<QString>> upload(QByteArray, QString) override { co_return std::nullopt; }

    BoardSession signedIn;
    BoardTheme theme;
    bool main = false;
    std::optional<QString> picked;
    int signOuts = 0;
    QStringList opened;
    QList<HitAnswer> hits;
    QList<BoardView> views;
    QStringList alerts;
};

// Save panels that always answer one path.
class FixedSavePanels final : public BoardFilePanels {
public:
    QCoro::Task<std::optional<QString>> chooseImage() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseFile() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveLocation(QString suggested, std::optional<QMimeType>) override
    {
        suggestedNames.append(suggested);
        // A copy: co_return moves from what it is given.
        QString chosen = path;
        co_return chosen;
    }

    QString path;
    QStringList suggestedNames;
};

// One open board page, as a board tab has it: the real page in a window,
// its native side (BoardBridge) with a ticket keeper that asks the service,
// and every message the page posted kept.
class BoardPageHost {
public:
    BoardPageHost(const LocalService &service, QQmlEngine &engine, Machine &machine, const char *token, BoardUser me,
                  const QString &boardId);
    ~BoardPageHost();

    // Waits (bounded) until "init" went to the page and its socket is online.
    bool waitOnline(int boundMs = 30000);
    // Closes the page and opens it again on the same machine.
    void reopen();

    QVariant evaluate(const QString &script, int boundMs = 10000);
    // The board's nodes as the page holds them, lowest first, as JSON text.
    QString nodes();
    // The page's connection status ("online", "offline", "syncing").
    QString status();
    std::optional<QJsonObject> last(const QString &type) const;
    QQuickWindow *window() { return &m_window; }

    std::shared_ptr<RecordingBoardServices> services = std::make_shared<RecordingBoardServices>();
    std::shared_ptr<FixedSavePanels> panels = std::make_shared<FixedSavePanels>();
    std::shared_ptr<BoardBridge> bridge;
    std::shared_ptr<APIClient> client;

private:
    void open();
    void close();

    const LocalService &m_service;
    QQmlEngine &m_engine;
    Machine &m_machine;
    QString m_boardId;
    std::shared_ptr<EditorTicket> m_ticket;
    QQuickWindow m_window;
    std::unique_ptr<QuickEditorPage> m_page;
    QList<QJsonObject> m_messages;
    ScriptResults *m_results = nullptr;
    int m_nextScript = 0;
};

} // namespace vx::e2e
