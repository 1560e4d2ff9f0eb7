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
// What this application has no part for yet answers "unavailable": no
// boards; voice memos and the hold-to-talk voice once setVoice() gave them.
// A project's own sticky gets its project page.
class AppEditorServices final : public EditorServices {
public:
    // `viewer` shows the pages' images; `bell` and `desktop` outlive this.
    AppEditorServices(AppModel &model, const DesktopColorScheme &desktop, ImageViewer *viewer, DesktopBell &bell);

    void setManager(WindowManager *manager) { m_manager = manager; }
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
    EditorBoards *boards() override { return nullptr; }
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
    WindowManager *m_manager = nullptr;
    EditorDictation *m_dictation = nullptr;
    EditorHoldVoice *m_holdVoice = nullptr;
};

} // namespace vx
