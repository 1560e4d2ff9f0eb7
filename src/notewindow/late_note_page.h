#pragma once

#include "notewindow/note_page.h"

#include <memory>

namespace vx {

// A sticky's page that exists before the page it stands for: the controller
// needs a page when it is made, and the hosted page needs the controller's
// state. Until `standOn` is called every request is dropped.
class LateNotePage final : public NotePage {
public:
    void standOn(std::unique_ptr<NotePage> page) { m_inner = std::move(page); }

    void applyTheme(const Theme &theme) override;
    void applyMembers(const QList<Member> &members) override;
    void focus() override;
    void takeKeyboardFocus() override;
    void find(FindAction action) override;
    void setPointerOverPill(bool over) override;
    void format(const FormatCommand &command) override;
    void tearDown() override;

private:
    std::unique_ptr<NotePage> m_inner;
};

} // namespace vx
