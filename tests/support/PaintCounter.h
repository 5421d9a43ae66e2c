/*
 * Sits as an event filter on the watched widgets and tallies their paint events per widget,
 * letting the events through so that painting goes on as usual.
 */
#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

#include <initializer_list>

namespace wendlow::test {

// Counts the paint events the widgets it watches get.
class PaintCounter : public QObject {
public:
    void watch(std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets) w->installEventFilter(this);
    }
    // Gives 0 for a widget that has not painted since the last clear().
    int of(const QObject* widget) const { return count_.value(widget); }
    void clear() { count_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_[watched];
        return false;
    }

private:
    QHash<const QObject*, int> count_;
};

}  // namespace wendlow::test
