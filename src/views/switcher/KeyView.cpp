#include "views/switcher/KeyView.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBoundaryFinder>

#include <chrono>

namespace wendlow {

using platform::KeyEventInfo;
namespace KeyFlag = platform::KeyFlag;

namespace {

constexpr quint16 kD = 2, kH = 4, kT = 17, kEquals = 24, kMinus = 27, kReturn = 36, kN = 45, kPeriod = 47,
                  kTab = 48, kSpace = 49, kDelete = 51, kEscape = 53, kKeypadPlus = 69, kKeypadMinus = 78,
                  kKeypadEnter = 76, kHome = 115, kEnd = 119, kLeft = 123, kRight = 124, kDown = 125, kUp = 126;

constexpr int kLastFocusAttempt = 5;
constexpr std::chrono::milliseconds kFocusRetryStep{50};

// Calls `f` when present; the key counts as consumed either way.
template <typename F, typename... Args>
bool call(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
    return true;
}

bool isOneLetter(const QString& text) {
    if (text.isEmpty()) return false;
    const QList<uint> codes = text.toUcs4();
    return codes.size() == 1 && QChar::isLetter(codes.first());
}

// The keys named apart from what they type.
enum class Named { none, up, down, left, right, home, end, enter, tab, space, backspace, escape };

// What the layout in use makes of the key; a press that does not say (qtKey 0) by its position.
Named namedKey(const KeyEventInfo& e) {
    switch (e.qtKey) {
    case Qt::Key_Up: return Named::up;
    case Qt::Key_Down: return Named::down;
    case Qt::Key_Left: return Named::left;
    case Qt::Key_Right: return Named::right;
    case Qt::Key_Home: return Named::home;
    case Qt::Key_End: return Named::end;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Named::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Named::tab;
    case Qt::Key_Space: return Named::space;
    case Qt::Key_Backspace: return Named::backspace;
    case Qt::Key_Escape: return Named::escape;
    case 0: break;
    default: return Named::none;
    }
    switch (e.keyCode) {
    case kUp: return Named::up;
    case kDown: return Named::down;
    case kLeft: return Named::left;
    case kRight: return Named::right;
    case kHome: return Named::home;
    case kEnd: return Named::end;
    case kReturn:
    case kKeypadEnter: return Named::enter;
    case kTab: return Named::tab;
    case kSpace: return Named::space;
    case kDelete: return Named::backspace;
    case kEscape: return Named::escape;
    default: return Named::none;
    }
}

std::optional<int> typedDigit(const QString& text) {
    if (text.size() != 1 || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9')) return std::nullopt;
    return text.at(0).unicode() - '0';
}

// +1 for the plus (or equals) key, -1 for the minus key, 0 for neither: what the key types,
// else what it types without modifiers (Shift on the US minus key types "_").
int plusMinusOf(const KeyEventInfo& e, bool byTypedTextOnly) {
    const auto sign = [](const QString& t) {
        if (t == QLatin1String("+") || t == QLatin1String("=")) return +1;
        if (t == QLatin1String("-")) return -1;
        return 0;
    };
    if (const int typed = sign(e.characters)) return typed;
    if (byTypedTextOnly || isOneLetter(e.characters)) return 0;
    if (const int bare = sign(e.charactersIgnoringModifiers)) return bare;
    if (e.keyCode == kKeypadPlus) return +1;
    if (e.keyCode == kKeypadMinus) return -1;
    // A press that tells nothing of its layout: the US positions.
    if (e.qtKey == 0 && e.charactersIgnoringModifiers.isEmpty())
        return e.keyCode == kEquals ? +1 : e.keyCode == kMinus ? -1 : 0;
    return 0;
}

// Caps Lock changes what a key types, never what a command means.
constexpr quint64 kDeviceIndependent =
    KeyFlag::Shift | KeyFlag::Control | KeyFlag::Option | KeyFlag::Command | KeyFlag::NumericPad | KeyFlag::Function;

}  // namespace

KeyView::KeyView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // Dead keys and input methods compose their text before it reaches the view.
    setAttribute(Qt::WA_InputMethodEnabled);
}

KeyView* KeyView::create(const KeyEventHandling& handling, QWidget* parent) {
    auto* view = new KeyView(parent);
    view->handling_ = handling;
    if (handling.autoFocus) focusKeyView(view, 0);
    return view;
}

void KeyView::update(const KeyEventHandling& handling) {
    const bool isPage = handling_.isPage;
    const bool autoFocus = handling_.autoFocus;
    handling_ = handling;
    handling_.isPage = isPage;
    handling_.autoFocus = autoFocus;
}

std::optional<int> KeyView::digitForKeyCode(quint16 keyCode) {
    switch (keyCode) {
    case 18: return 1;
    case 19: return 2;
    case 20: return 3;
    case 21: return 4;
    case 22: return 6;
    case 23: return 5;
    case 25: return 9;
    case 26: return 7;
    case 28: return 8;
    case 29: return 0;
    default: return std::nullopt;
    }
}

std::optional<int> KeyView::digitOf(const KeyEventInfo& event, bool lettersAreText) {
    // The digit it types: the number row, its Shift level on a French layout, the number pad.
    if (const std::optional<int> typed = typedDigit(event.characters)) return typed;
    // A number-row key that types something else: its digit ("&" on a French row is 1, Shift+3
    // on a US one is 3), unless that is a letter for the search or the plus or minus sign.
    if ((lettersAreText && isOneLetter(event.characters)) || plusMinusOf(event, true)) return std::nullopt;
    return digitForKeyCode(event.keyCode);
}

bool KeyView::performKeyEquivalent(const KeyEventInfo& event) {
    const KeyEventHandling& h = handling_;
    const quint64 chord = event.flags & KeyFlag::ChordMask;
    const Named named = namedKey(event);
    if ((named == Named::left || named == Named::right) && chord == KeyFlag::Command && h.onCmdArrow) {
        h.onCmdArrow(named == Named::left ? -1 : +1);
        return true;
    }
    if ((event.flags & kDeviceIndependent) != KeyFlag::Command) return false;
    const QString chars = event.charactersIgnoringModifiers;
    // What Qt says the key typed follows a layout change at once.
    const QString typed = event.characters.toLower();
    const std::optional<int> digit = digitOf(event, false);
    if (digit && *digit >= 1 && *digit <= 4 && h.onCmdNumber) {
        h.onCmdNumber(*digit);
        return true;
    }
    const struct {
        quint16 code;
        const char* letter;
        const std::function<void()>& closure;
    } tests[] = {
        {kN, "n", h.onCmdN}, {kT, "t", h.onCmdT}, {kH, "h", h.onCmdH}, {kD, "d", h.onCmdD}, {kPeriod, ".", h.onCmdPeriod},
    };
    for (const auto& t : tests) {
        const QLatin1String letter(t.letter);
        if ((event.keyCode == t.code || chars == letter || typed == letter) && t.closure) {
            t.closure();
            return true;
        }
    }
    return false;
}

bool KeyView::keyDown(const KeyEventInfo& event) {
    const KeyEventHandling& h = handling_;
    const Named named = namedKey(event);
    if (event.has(KeyFlag::Command)) {
        if (named == Named::backspace) return call(h.onCmdBackspace);
        if (named == Named::enter) return call(h.onCmdEnter);
        switch (event.keyCode) {
        case kN: return call(h.onCmdN);
        case kD: return call(h.onCmdD);
        case kPeriod: return call(h.onCmdPeriod);
        default: break;
        }
        const std::optional<int> digit = digitOf(event, false);
        if (digit && *digit >= 1 && *digit <= 4) return call(h.onCmdNumber, *digit);
        return false;
    }
    switch (named) {
    case Named::enter:
        if (event.has(KeyFlag::Shift) && h.onShiftEnter) return call(h.onShiftEnter);
        return call(h.onEnter);
    case Named::tab:
        if (!h.onTab) return false;
        return call(h.onTab, event.has(KeyFlag::Shift));
    case Named::space:
        if (!h.onSpace) return false;
        return call(h.onSpace);
    case Named::home:
        if (!h.onHome) return false;
        return call(h.onHome);
    case Named::end:
        if (!h.onEnd) return false;
        return call(h.onEnd);
    case Named::backspace: return call(h.onBackspace);
    case Named::escape: return call(h.onEscape);
    case Named::left: return call(h.onLeft);
    case Named::right: return call(h.onRight);
    case Named::down: return call(h.onDown);
    case Named::up: return call(h.onUp);
    case Named::none: break;
    }
    // A letter is the search's while there is one, whichever key types it.
    const bool letter = isOneLetter(event.characters);
    if (letter && h.onChar) return call(h.onChar, event.characters);
    if (const std::optional<int> digit = digitOf(event, bool(h.onChar))) return call(h.onNumber, *digit);
    if (const int sign = plusMinusOf(event, false)) return sign > 0 ? call(h.onPlus) : call(h.onMinus);
    if (letter) return true;
    return false;
}

bool KeyView::handleKey(const KeyEventInfo& event) { return performKeyEquivalent(event) || keyDown(event); }

void KeyView::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text (a dead key and its letter, an input method's commit): each letter is
    // typed as if by its own key; what is still being composed shows nowhere.
    const QString committed = event->commitString();
    event->accept();
    if (committed.isEmpty() || !handling_.onChar) return;
    const QPointer<KeyView> alive(this);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, committed);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > 0 && alive; to = graphemes.toNextBoundary()) {
        const QString one = committed.mid(from, to - from);
        from = to;
        if (!one.isEmpty() && QChar::isLetter(one.toUcs4().value(0)) && handling_.onChar) handling_.onChar(one);
    }
}

QVariant KeyView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhNoPredictiveText);
    default: return QWidget::inputMethodQuery(query);
    }
}

void KeyView::focusKeyView(QPointer<KeyView> view, int attempt) {
    platform::Scheduler* scheduler = platform::Platform::current().scheduler;
    if (!scheduler) return;
    auto run = [view, attempt] {
        if (!view) return;
        if (view->window() && view->window()->isVisible() && view->isVisible()) {
            view->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (attempt < kLastFocusAttempt) focusKeyView(view, attempt + 1);
    };
    if (attempt == 0)
        scheduler->post(run, view);
    else
        scheduler->after(kFocusRetryStep * attempt, run, view);
}

QList<KeyView*> KeyView::findKeyViews(QWidget* root) {
    if (!root) return {};
    return root->findChildren<KeyView*>();
}

bool KeyView::holdsKeysFor(const QWidget* widget) {
    const QWidget* focus = QApplication::focusWidget();
    return widget && qobject_cast<const KeyView*>(focus) && focus->window() == widget->window();
}

bool KeyView::event(QEvent* e) {
    // Tab would otherwise move the focus before the key reaches the handling.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The key may close the switcher and delete this view.
            const QPointer<KeyView> alive(this);
            keyPressEvent(key);
            if (key->isAccepted() || !alive) return true;
            return QWidget::event(e);
        }
    }
    return QWidget::event(e);
}

void KeyView::keyPressEvent(QKeyEvent* e) {
    const KeyEventInfo info = platform::keyEventInfo(*e, platform::Platform::current().keyboard);
    if (handleKey(info))
        e->accept();
    else
        e->ignore();
}

}  // namespace wendlow

#include "moc_KeyView.cpp"
