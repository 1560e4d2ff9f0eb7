#pragma once

#include "editor/editor_services.h"
#include "editor/project_sticky_bridge.h"

namespace vx {

class AppModel;
class DesktopBell;
class DesktopColorScheme;
class WindowManager;

// What every editor page's host needs, answered once for all of them over
// the application model and its window manager. Links of the application
// open through the model's router; one it does not know rings the bell.
// Canvas blocks create and show their boards through the service and open
// them in the main window's board tab. Voice memos and the hold-to-talk
// voice answer "unavailable" until setVoice() gave them. A project's own
// sticky gets its project page.
// The boards of canvas blocks: created inside the page's note on the service,
// their images fetched from it, opened as a section of the main window.
class AppEditorBoards final : public EditorBoards {
public:
    explicit AppEditorBoards(AppModel &model) : m_model(model) {}

    QCoro::Task<> createCanvas(QString noteId, QString boardId) override;
    QCoro::Task<Download> boardAsset(QString boardId, QString src) override;
    void openBoard(const QString &boardId) override;

private:
    AppModel &m_model;
};

class AppEditorServices final : public EditorServices {
public:
    // `viewer` shows the pages' images; `bell` and `desktop` outlive this;
    // `manager` holds the stickies the pages speak to.
    AppEditorServices(AppModel &model, WindowManager &manager, const DesktopColorScheme &desktop, ImageViewer *viewer,
                      DesktopBell &bell);
    // Both outlive this services' use by the pages.
    void setVoice(EditorDictation *dictation, EditorHoldVoice *holdVoice)
    {
        m_dictation = dictation;
        m_holdVoice = holdVoice;
    }

    NotesStore *notes() override;
    ImageStore *images() override;
    ImageViewer *viewer() override { return m_viewer; }
    std::shared_ptr<Clock> clock() override;
    QCoro::Task<WSTicket> wsTicket(QString noteId) override;
    Peer me() const override;
    std::optional<QString> myUserId() const override;
    bool hasAgent() const override;
    AppLanguage language() const override;
    Theme theme(const Note &note) const override;
    bool openAppLink(const QString &link) override;
    bool openMeeting(const QUrl &url) override;
    void openExternal(const QUrl &url) override;
    void beep() override;
    void openNote(const QString &noteId) override;
    void scrollNoteTo(const QString &noteId, const QString &blockId) override;
    void removeBlocks(const QStringList &blockIds, const QString &fromNoteId) override;
    void broadcastDrag(const std::optional<JSONValue> &payload, const QString &fromNoteId) override;
    EditorBoards *boards() override { return &m_boards; }
    EditorDictation *dictation() override { return m_dictation; }
    EditorHoldVoice *holdVoice() override { return m_holdVoice; }
    std::shared_ptr<ProjectPageLink> makeProjectLink(const BridgeProject &project,
                                                     std::function<void(const QString &json)> send) override;

    // What a project page asks of the application.
    static ProjectStickyBridge::Actions projectActions(AppModel &model, WindowManager *manager,
                                                       EditorHoldVoice *holdVoice);

private:
    AppModel &m_model;
    const DesktopColorScheme &m_desktop;
    ImageViewer *m_viewer;
    DesktopBell &m_bell;
    WindowManager &m_manager;
    AppEditorBoards m_boards;
    EditorDictation *m_dictation = nullptr;
    EditorHoldVoice *m_holdVoice = nullptr;
};

} // namespace vx
