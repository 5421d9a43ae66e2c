#pragma once

#include <QAbstractAnimation>
#include <QObject>

#include <algorithm>

namespace wendlow::test {

// Animations keep their own clocks; a test moves them on by hand instead of waiting. Every
// running animation under `root` advances by `ms`; one that reaches its end finishes there.
inline void advanceAnimations(QObject* root, int ms) {
    for (QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running && !a->group())
            a->setCurrentTime(std::min(a->currentTime() + ms, a->totalDuration()));
}

// Whether any animation under `root` still runs.
inline bool animating(const QObject* root) {
    for (const QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running) return true;
    return false;
}

// The longest time left on a running animation under `root`, in milliseconds.
inline int animationTimeLeft(const QObject* root) {
    int left = 0;
    for (const QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running) left = std::max(left, a->totalDuration() - a->currentTime());
    return left;
}

}  // namespace wendlow::test
