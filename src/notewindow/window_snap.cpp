/*
 * Computes where a moved or resized rectangle should snap, from nothing but its arguments. Each
 * axis is worked out separately: nearby targets and the optional screen supply candidate
 * positions, the closest one within the threshold wins, and its guide line is returned with the
 * new geometry. A target counts for one axis only if it lies near the frame on the other.
 * Distances are measured from the unsnapped frame, so a snap on one axis or edge does not
 * influence another.
 */
#include "notewindow/window_snap.h"

#include <cmath>

namespace vx::WindowSnap {

namespace {

struct Candidate {
    double value;
    double line;
};

// The closest candidate within the threshold (inclusive); the earliest wins a tie.
std::optional<Candidate> nearest(double value, const QList<Candidate> &candidates, double threshold)
{
    std::optional<Candidate> best;
    double bestDistance = 0;
    for (const auto &candidate : candidates) {
        const double distance = std::abs(candidate.value - value);
        if (distance > threshold) {
            continue;
        }
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// Left and right edges snap only to targets whose vertical extent comes near.
bool verticallyNear(const Rect &target, const Rect &frame, double pad)
{
    // Both comparisons are strict. With a pad of 18, a target spanning y 0 to 100 counts for a
    // frame whose minY is 117 but not for one at 118.
    return target.maxY() + pad > frame.minY() && frame.maxY() > target.minY() - pad;
}

bool horizontallyNear(const Rect &target, const Rect &frame, double pad)
{
    return target.maxX() + pad > frame.minX() && frame.maxX() > target.minX() - pad;
}

} // namespace

Result snap(const Rect &frame, const QList<Rect> &targets, std::optional<Rect> screen, double threshold)
{
    // With a gap of 8 and a threshold of 10 the pad is 18, about as far as a gap snap on the other
    // axis reaches. A frame about to settle beside a target can therefore align with that target's
    // edges in the same move.
    const double pad = kGap + threshold;
    const double w = frame.width;
    const double h = frame.height;

    QList<Candidate> xs;
    QList<Candidate> ys;
    for (const auto &t : targets) {
        if (verticallyNear(t, frame, pad)) {
            // In order: right of the target, left of it, left edges flush, right edges flush. For
            // a target from x 100 to 300 and a frame 150 wide the values are 308, -58, 100 and
            // 150, with lines at 308, 92, 100 and 300. The order matters, because `nearest`
            // settles ties by it.
            xs << Candidate{t.maxX() + kGap, t.maxX() + kGap} << Candidate{t.minX() - kGap - w, t.minX() - kGap}
               << Candidate{t.minX(), t.minX()} << Candidate{t.maxX() - w, t.maxX()};
        }
    }
    for (const auto &t : targets) {
        if (horizontallyNear(t, frame, pad)) {
            // With y pointing up, the first candidate places the frame below the target and the
            // second above it.
            ys << Candidate{t.minY() - kGap - h, t.minY() - kGap} << Candidate{t.maxY() + kGap, t.maxY() + kGap}
               << Candidate{t.minY(), t.minY()} << Candidate{t.maxY() - h, t.maxY()};
        }
    }
    // The screen needs no nearness test. Its candidates come last, so at equal distance a target
    // wins over the screen.
    if (screen) {
        xs << Candidate{screen->minX() + kGap, screen->minX() + kGap}
           << Candidate{screen->maxX() - kGap - w, screen->maxX() - kGap};
        ys << Candidate{screen->minY() + kGap, screen->minY() + kGap}
           << Candidate{screen->maxY() - kGap - h, screen->maxY() - kGap};
    }

    const auto bestX = nearest(frame.minX(), xs, threshold);
    const auto bestY = nearest(frame.minY(), ys, threshold);
    Result result;
    // An axis without a snap keeps the frame's coordinate and leaves `x` or `y` empty, which
    // distinguishes it from a snap that happens to move nothing.
    result.origin = {bestX ? bestX->value : frame.minX(), bestY ? bestY->value : frame.minY()};
    if (bestX) {
        result.x = bestX->value;
        result.guides << Guide::vertical(bestX->line);
    }
    if (bestY) {
        result.y = bestY->value;
        result.guides << Guide::horizontal(bestY->line);
    }
    return result;
}

ResizeResult snapResize(const Rect &frame, Edges edges, const QList<Rect> &targets, std::optional<Rect> screen,
                        Size minSize, double threshold)
{
    const double pad = kGap + threshold;
    double minX = frame.minX();
    double maxX = frame.maxX();
    double minY = frame.minY();
    double maxY = frame.maxY();
    QList<Guide> guides;

    // One edge: its candidates in order, filtered by distance and minimum size.
    const auto snapEdge = [&](Edge edge, double current, auto near, auto fromTarget, std::optional<double> fromScreen,
                              auto keeps) -> std::optional<double> {
        // `edges` is a bit mask, so a corner resize passes two bits: left with top is 9.
        if (!(edges & edge)) {
            return std::nullopt;
        }
        QList<double> candidates;
        for (const auto &t : targets) {
            if (near(t)) {
                candidates << fromTarget(t);
            }
        }
        if (fromScreen) {
            candidates << *fromScreen;
        }
        std::optional<double> best;
        double bestDistance = 0;
        for (const double c : candidates) {
            const double distance = std::abs(c - current);
            // Size is checked for each candidate, not just for the winner, so a farther one can
            // still be taken. With edges at 100 and 300 and a minimum width of 195, a left
            // candidate at 106 would leave 194 and is passed over, while 92 leaves 208 and wins.
            if (distance > threshold || !keeps(c)) {
                continue;
            }
            if (!best || distance < bestDistance) {
                best = c;
                bestDistance = distance;
            }
        }
        return best;
    };
    const auto vNear = [&](const Rect &t) { return verticallyNear(t, frame, pad); };
    const auto hNear = [&](const Rect &t) { return horizontallyNear(t, frame, pad); };
    // Without a screen this yields no value, and `snapEdge` then considers targets only.
    const auto screenAt = [&](auto side) -> std::optional<double> {
        return screen ? std::optional<double>(side(*screen)) : std::nullopt;
    };

    // A left edge can meet either side of a target, or stand a gap to the right of it: 100, 300 or
    // 308 for a target from 100 to 300. The right edge mirrors this with 92 as its gap position.
    if (const auto c = snapEdge(
            left, frame.minX(), vNear,
            [](const Rect &t) { return QList<double>{t.minX(), t.maxX(), t.maxX() + kGap}; },
            screenAt([](const Rect &s) { return s.minX() + kGap; }),
            [&](double c) { return frame.maxX() - c >= minSize.width; })) {
        minX = *c;
        guides << Guide::vertical(*c);
    }
    if (const auto c = snapEdge(
            right, frame.maxX(), vNear,
            [](const Rect &t) { return QList<double>{t.minX(), t.maxX(), t.minX() - kGap}; },
            screenAt([](const Rect &s) { return s.maxX() - kGap; }),
            [&](double c) { return c - frame.minX() >= minSize.width; })) {
        maxX = *c;
        guides << Guide::vertical(*c);
    }
    if (const auto c = snapEdge(
            bottom, frame.minY(), hNear,
            [](const Rect &t) { return QList<double>{t.minY(), t.maxY(), t.maxY() + kGap}; },
            screenAt([](const Rect &s) { return s.minY() + kGap; }),
            [&](double c) { return frame.maxY() - c >= minSize.height; })) {
        minY = *c;
        guides << Guide::horizontal(*c);
    }
    if (const auto c = snapEdge(
            top, frame.maxY(), hNear,
            [](const Rect &t) { return QList<double>{t.minY(), t.maxY(), t.minY() - kGap}; },
            screenAt([](const Rect &s) { return s.maxY() - kGap; }),
            [&](double c) { return c - frame.minY() >= minSize.height; })) {
        maxY = *c;
        guides << Guide::horizontal(*c);
    }
    // Edges that were not asked for, or found no candidate, keep the frame's values.
    return {Rect::spanning(minX, minY, maxX, maxY), guides};
}

} // namespace vx::WindowSnap
