#pragma once

#include "notewindow/note_page.h"

#include <memory>

namespace vx {

class EditorHost;

// A sticky window's editor page, standing on the sticky's editor host.
class EditorNotePage final : public NotePage {
public:
    explicit EditorNotePage(std::shared_ptr<EditorHost> host);

    EditorHost &host() { return *m_host; }

    void applyTheme(const Theme &theme) override;
    void applyMembers(const QList<Member> &members) override;
    void focus() override;
    void takeKeyboardFocus() override;
    void find(FindAction action) override;
    void setPointerOverPill(bool over) override;
    void tearDown() override;

private:
    std::shared_ptr<EditorHost> m_host;
};

} // namespace vx
