#pragma once

#include "notewindow/note_page.h"

#include <QPointer>

namespace vx {

class EditorHost;
class NoteWindowState;

// A sticky's page as its editor host carries it: the window's requests become
// the host's messages, and what the page reports lands in the window's state.
class HostedNotePage final : public NotePage {
public:
    // Wires the host's reports into `state`; both must outlive this page's use.
    HostedNotePage(EditorHost &host, NoteWindowState &state);

    void applyTheme(const Theme &theme) override;
    void applyMembers(const QList<Member> &members) override;
    void focus() override;
    void takeKeyboardFocus() override;
    void find(FindAction action) override;
    void setPointerOverPill(bool over) override;
    void format(const FormatCommand &command) override;
    void tearDown() override;

private:
    QPointer<EditorHost> m_host;
};

} // namespace vx
