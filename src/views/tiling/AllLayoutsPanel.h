#pragma once

#include "services/windowlayout/AllLayoutsPopup.h"
#include "views/common/Panel.h"

#include <QPointer>
#include <QWindow>

namespace wendlow {

class AllLayoutsList;

// The all-layouts popup's panel: never takes the keyboard, acts on the first click, above
// the toolbar and the tour. While it exists, every button press in one of our windows is
// shown to the popup (never taken from its receiver), so a click elsewhere in the app closes it.
class AllLayoutsPanel : public Panel, public AllLayoutsPopupSurface {
    Q_OBJECT
public:
    static constexpr int kLevel = 6;

    AllLayoutsPanel(platform::Platform& platform, const QRectF& frame, const QList<WindowGridLayout>& layouts);
    ~AllLayoutsPanel() override;

    QWindow* nativeWindow() const override;
    void dismiss() override;
    AllLayoutsList* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AllLayoutsList* list_ = nullptr;
    QPointer<QWindow> registered_;
};

}  // namespace wendlow
