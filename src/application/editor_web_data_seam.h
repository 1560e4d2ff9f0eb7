#pragma once

#include "application/web_data_port.h"

#include <memory>

namespace vx {

class EditorWebData;

// The editor pages' website data as the application model sees it: one
// engine profile per user, whose stored data a wipe removes.
class EditorWebDataSeam final : public WebDataPort {
public:
    explicit EditorWebDataSeam(std::shared_ptr<EditorWebData> data) : m_data(std::move(data)) {}

    QCoro::Task<> wipe(QStringList userIds) override;
    void useUser(const QString &userId) override;

private:
    std::shared_ptr<EditorWebData> m_data;
};

} // namespace vx
