#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace wendlow {

class WindowQuickGridBuilder;

// Owns the "Create custom grid" window: one titled, closable, fixed-size window kept above
// others, centred on the screen under the pointer. While it is open the drag-to-tile
// controller knows a grid is being drawn.
class WindowQuickGridWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 escapeKeyCode = 53;
    static const QString title;

    static WindowQuickGridWindowController& shared();
    explicit WindowQuickGridWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowQuickGridWindowController() override;

    // Opens the window, or brings a visible one forward keeping its drawing.
    void show();
    void close();
    // Runs whenever the window closes, whatever closed it.
    void windowWillClose();

    QWidget* window() const { return window_; }
    WindowQuickGridBuilder* builder() const;

private:
    platform::Platform& platform_;
    QPointer<QWidget> window_;
};

}  // namespace wendlow
