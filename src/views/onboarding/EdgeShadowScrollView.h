#pragma once

#include <QScrollArea>

namespace wendlow {

// A small vertical scroll area without scroll bars whose content fades out over the last
// 28 pt at an edge while more content lies beyond it.
class EdgeShadowScrollView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double fadeHeight = 28;

    // Which edges hide content: the top once scrolled more than 1 pt down, the bottom while
    // more than 1 pt of content lies below the visible part.
    struct Overflow {
        bool top = false;
        bool bottom = false;
        bool operator==(const Overflow&) const = default;
    };
    static Overflow overflow(double offset, double contentHeight, double containerHeight);

    EdgeShadowScrollView(QWidget* content, int maxHeight, QWidget* parent = nullptr);
    bool showTop() const { return overflow_.top; }
    bool showBottom() const { return overflow_.bottom; }
    // Reads the scroll position and sizes again.
    void track();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* fades_;
    Overflow overflow_;
    int maxHeight_;
};

}  // namespace wendlow
