#pragma once

#include "application/web_data_port.h"
#include "editor/editor_web_data.h"

namespace vx {

// The application model's web data over the editor pages' profiles: one per
// user, all removed by a wipe.
class EditorWebDataSeam final : public WebDataPort {
public:
    explicit EditorWebDataSeam(EditorWebData &data) : m_data(data) {}

    QCoro::Task<> wipe() override
    {
        m_data.wipeAll();
        co_return;
    }
    void useUser(const QString &userId) override { m_data.useUser(userId); }

private:
    EditorWebData &m_data;
};

} // namespace vx
