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
    // The way from the column's last look to its present one: 0 … 1 (a spring may overshoot).
    Q_PROPERTY(double progress READ progress WRITE setProgress)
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
    // The column's height for a width: room for the question, the open drawer and its tab.
    int heightFor(int width) const;
    // Where the parts are drawn now in the column (its bottom edge hides behind the bar); empty
    // while faded out.
    QRectF questionRect() const;
    QRectF tabRect() const;
    QRectF drawerRect() const;
    // How opaque the drawer and the question are drawn now.
    double drawerOpacity() const;
    double questionOpacity() const;

    double progress() const { return progress_; }
    void setProgress(double progress);

signals:
    // The tab was clicked.
    void toggleRequested();
    void tabHoverChanged(bool hovered);
    // What is drawn moved or changed its shape.
    void drawnAreaChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The column's look as numbers that can move smoothly from one state to the next, measured
    // from the column's bottom edge.
    struct Look {
        double tabWidth = 0, tabHeight = 0, tabLift = 0;  // lift: the tab's bottom above the column's
        double drawerHeight = 0, drawerDrop = 0, drawerOpacity = 0;  // drop: moved down, sliding out
        double questionWidth = 0, questionHeight = 0, questionOpacity = 0;
        double chevronTurn = 0;  // degrees
        bool operator==(const Look&) const = default;
    };
    Look lookFor(Mode mode, bool open, const std::optional<QString>& question, const Look& last) const;
    Look look() const;
    void place();
    static double drawerHeight(Mode mode);
    void paintTips(QPainter& p, const QRectF& area) const;

    Mode mode_ = Mode::Placing;
    bool open_ = false;
    std::optional<QString> question_;
    QString shownQuestion_;  // still drawn while it fades out
    ToolbarControl* tab_ = nullptr;
    Look from_, to_;
    double progress_ = 1;
    bool built_ = false;
};

}  // namespace wendlow
