#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace vx::test {

// Starts a task and keeps its outcome for later inspection, without an event
// loop: with a manual clock and substitutes the task runs as far as it can at
// once, and further on each clock advance.
template <typename T>
class Started {
public:
    bool done() const { return m_done; }
    const T &value() const
    {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        return *m_value;
    }
    std::exception_ptr error() const { return m_error; }

    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_done = false;
};

template <>
class Started<void> {
public:
    bool done() const { return m_done; }
    void value() const
    {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
    }
    std::exception_ptr error() const { return m_error; }

    std::exception_ptr m_error;
    bool m_done = false;
};

namespace detail {
template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<Started<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            out->m_value = co_await std::move(task);
        }
    } catch (...) {
        out->m_error = std::current_exception();
    }
    out->m_done = true;
}
} // namespace detail

template <typename T>
std::shared_ptr<Started<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<Started<T>>();
    detail::drive(std::move(task), out);
    return out;
}

} // namespace vx::test
