#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace vx::test {

// Virtual time for every Qt animation: nothing moves until advanceBy().
class SteppedAnimationDriver final : public QAnimationDriver {
public:
    void advanceBy(std::chrono::milliseconds step)
    {
        using namespace std::chrono_literals;
        // Animations start ticking from posted calls; then time moves in
        // frame-sized steps.
        QCoreApplication::processEvents();
        for (auto left = step; left > 0ms; left -= 16ms) {
            m_elapsed += std::min(left, std::chrono::milliseconds(16ms)).count();
            advance();
            QCoreApplication::processEvents();
        }
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // Time counts from each start, as the animation timer expects.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace vx::test
