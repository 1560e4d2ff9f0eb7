#pragma once

#include <QString>

#include <exception>

namespace vx {

// Base of every component's error type. Coroutines throw a value of their own
// component's type; `describe()` is what the logs show (never a secret).
class Error : public std::exception {
public:
    const char *what() const noexcept override;
    virtual QString describe() const = 0;

private:
    mutable QByteArray m_what;
};

} // namespace vx
