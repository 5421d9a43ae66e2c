#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace wendlow {

// The placement indicator's content: a dark rounded tile with a spinner and a short text
// ("Placing…"), 124 × 70.
class WindowPlacementProgressView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 124;
    static constexpr int kHeight = 70;

    explicit WindowPlacementProgressView(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    bool spinning() const { return spinning_; }
    void startSpinner();
    void stopSpinner();
    // The spinner's turn, 0 to 1 (a property so that it can be animated).
    Q_PROPERTY(double phase READ phase WRITE setPhase)
    double phase() const { return phase_; }
    void setPhase(double phase);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_ = QStringLiteral("Placing\u2026");
    bool spinning_ = false;
    double phase_ = 0;
    QVariantAnimation* spin_ = nullptr;
};

}  // namespace wendlow
