#pragma once

#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace wendlow {

class ToolbarControl;

// The column the grid toolbar keeps behind its bar: the pending delete question, the tab
// naming the present mode, and, while open, the drawer with every way to use the grid in
// that mode.
class GridTipsDrawer : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Editing, Sidebar, Placing };
    // Editing wins over the side tray, which wins over placing.
    static Mode modeFor(bool liveGridEditing, bool trayOpen);
    static QString tabTitle(Mode mode);

    // One tip: an optional pictogram, key caps and a caption.
    struct Tip {
        QString symbol;
        QStringList keys;
        QString caption;
    };
    struct Section {
        QString heading;  // empty: no heading (the editing set)
        QList<Tip> tips;
    };
    // The sections of a mode's set, left to right; two sections have "or" between them.
    static QList<Section> tipSet(Mode mode);

    // The tab's outline: top corners rounded, the bottom edge left open when `open`.
    static QPainterPath tabPath(const QRectF& rect, bool open);
    // A key cap's size for its text.
    static QSizeF keyCapSize(const QString& text);

    // How much of the column's bottom hides behind the bar.
    static constexpr double kHiddenStrip = 14;

    explicit GridTipsDrawer(QWidget* parent = nullptr);

    void setState(Mode mode, bool open, const std::optional<QString>& question);
    Mode mode() const { return mode_; }
    bool isOpen() const { return open_; }
    const std::optional<QString>& question() const { return question_; }
    ToolbarControl* tab() const { return tab_; }
    // The column's height for a width.
    int heightFor(int width) const;
    // The parts' rectangles in the column for the column's current size.
    QRectF questionRect() const;
    QRectF tabRect() const;
    QRectF drawerRect() const;

signals:
    // The tab was clicked.
    void toggleRequested();
    void tabHoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QSizeF tabSize() const;
    double drawerHeight() const;
    QSizeF questionSize() const;
    void paintTips(QPainter& p, const QRectF& area) const;

    Mode mode_ = Mode::Placing;
    bool open_ = false;
    std::optional<QString> question_;
    ToolbarControl* tab_ = nullptr;
};

}  // namespace wendlow
