#pragma once

#include <QWidget>

namespace wendlow {

// One mock Space preview of the desktop overview with a sample label drawn from the current
// label settings, redrawn at every change of them.
class MissionControlLabelPreview : public QWidget {
    Q_OBJECT
public:
    explicit MissionControlLabelPreview(QWidget* parent = nullptr);

    // The sample label's text ("(1) " when numbers are on, then "Work", "🎯" or "🎯 Work").
    static QString sampleText();
    // Its point size: 48 for an icon alone filling the preview, else the text size × 11.
    static double sampleFontSize(bool hasDesktopOverview);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace wendlow
