#pragma once

#include "board/board_file_opener.h"
#include "board/board_tab.h"

#include <QPointer>

#include <functional>

namespace vx {

class AppModel;
class WindowManager;

// What every board tab asks of the application, answered over the
// application model and its window manager. Both are held weakly: a tab can
// outlive them while it closes.
class AppBoard final : public BoardApp {
public:
    AppBoard(AppModel &model, WindowManager &manager, BoardFileOpener opener,
             std::function<void(const QUrl &)> openExternal);

    BoardSession session() override;
    bool isMainBoard(const QString &boardId) override;
    bool isCreatePending(const QString &noteId) override;
    bool hasNote(const QString &noteId) override;
    void openNote(const QString &noteId) override;
    void openBoard(const QString &boardId, const std::optional<QString> &nodeId) override;
    void openURL(const QUrl &url) override;
    void answerDrop(const QString &boardId, const QString &requestId, const std::optional<QString> &folderId,
                    const std::optional<QString> &name) override;
    void openFile(const QString &key, const QString &name, std::function<void(const QString &)> failed) override;
    void fileAlert(const QString &message) override;
    QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString mime) override;
    TicketFetch ticketFetch(const QString &noteId) override;

private:
    QPointer<AppModel> m_model;
    QPointer<WindowManager> m_manager;
    BoardFileOpener m_opener;
    std::function<void(const QUrl &)> m_openExternal;
};

} // namespace vx
