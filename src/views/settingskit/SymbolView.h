#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace wendlow {

// A symbol drawn `points` high in a colour asked for at every paint, so it follows the
// appearance and the page's tone.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& name, double points, int weight, std::function<QColor()> color,
               QWidget* parent = nullptr);
    QString name() const { return name_; }
    void setName(const QString& name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    double points_;
    int weight_;
    std::function<QColor()> color_;
};

}  // namespace wendlow
