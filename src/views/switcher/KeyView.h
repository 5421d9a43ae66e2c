#pragma once

#include "platform/KeyEvents.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace wendlow {

// The keys one list or page of the quick switcher handles. An absent closure means the key is
// not handled by that view (see KeyView for which keys are still consumed).
struct KeyEventHandling {
    std::function<void()> onUp;
    std::function<void()> onDown;
    // Home and End; absent: passed on like Tab.
    std::function<void()> onHome;
    std::function<void()> onEnd;
    std::function<void()> onLeft;
    std::function<void()> onRight;
    std::function<void()> onEnter;
    std::function<void()> onEscape;
    std::function<void(const QString&)> onChar;  // one typed letter, composed ones too
    std::function<void()> onBackspace;
    std::function<void()> onCmdBackspace;
    std::function<void(int)> onNumber;     // a digit key 0-9 of the layout in use
    std::function<void(int)> onCmdNumber;  // Command + digit key 1-4
    std::function<void(int)> onCmdArrow;   // -1 Command-Left, +1 Command-Right
    std::function<void()> onPlus;
    std::function<void()> onMinus;
    std::function<void()> onCmdEnter;
    std::function<void()> onShiftEnter;
    std::function<void()> onCmdN;
    std::function<void()> onCmdT;
    std::function<void()> onCmdH;
    std::function<void()> onCmdD;
    std::function<void()> onCmdPeriod;
    std::function<void(bool)> onTab;  // true with Shift held
    std::function<void()> onSpace;
    // Take the keyboard focus once the view is in a shown window.
    bool autoFocus = false;
    // The view belongs to a page shown inside the switcher.
    bool isPage = false;
};

// An invisible, focus-taking widget that turns key events into the closures of a
// KeyEventHandling. Command combinations go through performKeyEquivalent first; what it
// declines goes through keyDown; what keyDown declines is ignored and propagates to the parent.
// Keys mean what the layout in use makes of them: a key that types a letter is text while
// there is a search to take it (é on a French number row, ß on a German one), digits are the
// keys that type a digit (Shift on a French row, the number pad under NumLock) or sit on the
// number row and type no letter, arrows, Home and End are those keys wherever the layout puts
// them (the number pad's without NumLock too), and Caps Lock changes no command. Dead keys and
// composed text reach onChar through the input method, as in any text field.
class KeyView : public QWidget {
    Q_OBJECT
public:
    explicit KeyView(QWidget* parent = nullptr);

    // A view with the handling's closures and isPage; with autoFocus it starts taking focus.
    static KeyView* create(const KeyEventHandling& handling, QWidget* parent = nullptr);
    // Copies the closures again (isPage and autoFocus are kept from creation).
    void update(const KeyEventHandling& handling);
    const KeyEventHandling& handling() const { return handling_; }
    bool isPage() const { return handling_.isPage; }

    // Both return true when the event was consumed.
    bool performKeyEquivalent(const platform::KeyEventInfo& event);
    bool keyDown(const platform::KeyEventInfo& event);
    // performKeyEquivalent, then keyDown.
    bool handleKey(const platform::KeyEventInfo& event);
    // The view takes composed text (ImEnabled) and asks for no prediction.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Attempt n runs n × 0.05 s from now (attempt 0 on the next turn of the main queue); a view
    // in a shown window takes the focus, else the next attempt is scheduled, six in all.
    static void focusKeyView(QPointer<KeyView> view, int attempt);

    // The number-row digit of a virtual key code, none for other keys.
    static std::optional<int> digitForKeyCode(quint16 keyCode);
    // The digit a key press means in the layout in use, none when it means none; with
    // `lettersAreText` a key that types a letter means none (it is the search's).
    static std::optional<int> digitOf(const platform::KeyEventInfo& event, bool lettersAreText);

    // The key views under `root`, in child order.
    static QList<KeyView*> findKeyViews(QWidget* root);
    // Whether a key view of the widget's window has the keyboard: the drawn list the widget
    // belongs to is then where the keys go.
    static bool holdsKeysFor(const QWidget* widget);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    KeyEventHandling handling_;
};

}  // namespace wendlow
