#pragma once

#include <QString>
#include <QWidget>

namespace wendlow {

// The drop preview: a tinted rounded frame where the dragged window will land, with a dark
// badge at its top naming the target and a fixed hint line under the name.
class WindowTilePreviewView : public QWidget {
    Q_OBJECT
public:
    explicit WindowTilePreviewView(const QString& hint, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    // Touches the label only when the text differs.
    void setTitle(const QString& title);
    const QString& hint() const { return hint_; }
    // The badge's frame in the view: centred, 22 pt below the top, at most the width less 16.
    QRectF badgeFrame() const;
    // How many times the caption's label was changed (a caption set again changes nothing).
    int titleChanges() const { return titleChanges_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString hint_;
    int titleChanges_ = 0;
};

}  // namespace wendlow
