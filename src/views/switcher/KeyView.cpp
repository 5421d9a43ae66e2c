#include "views/switcher/KeyView.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QKeyEvent>

#include <chrono>

namespace wendlow {

using platform::KeyEventInfo;
namespace KeyFlag = platform::KeyFlag;

namespace {

constexpr quint16 kD = 2, kH = 4, kT = 17, kEquals = 24, kMinus = 27, kReturn = 36, kN = 45, kPeriod = 47,
                  kTab = 48, kSpace = 49, kDelete = 51, kEscape = 53, kKeypadPlus = 69, kKeypadMinus = 78,
                  kLeft = 123, kRight = 124, kDown = 125, kUp = 126;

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

}  // namespace

KeyView::KeyView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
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

bool KeyView::performKeyEquivalent(const KeyEventInfo& event) {
    const KeyEventHandling& h = handling_;
    const quint64 chord = event.flags & KeyFlag::ChordMask;
    if ((event.keyCode == kLeft || event.keyCode == kRight) && chord == KeyFlag::Command && h.onCmdArrow) {
        h.onCmdArrow(event.keyCode == kLeft ? -1 : +1);
        return true;
    }
    constexpr quint64 kDeviceIndependent = KeyFlag::CapsLock | KeyFlag::Shift | KeyFlag::Control | KeyFlag::Option |
                                           KeyFlag::Command | KeyFlag::NumericPad | KeyFlag::Function;
    if ((event.flags & kDeviceIndependent) != KeyFlag::Command) return false;
    const QString chars = event.charactersIgnoringModifiers;
    const std::optional<int> digit = digitForKeyCode(event.keyCode);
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
        if ((event.keyCode == t.code || chars == QLatin1String(t.letter)) && t.closure) {
            t.closure();
            return true;
        }
    }
    return false;
}

bool KeyView::keyDown(const KeyEventInfo& event) {
    const KeyEventHandling& h = handling_;
    if (event.has(KeyFlag::Command)) {
        switch (event.keyCode) {
        case kDelete: return call(h.onCmdBackspace);
        case kReturn: return call(h.onCmdEnter);
        case kN: return call(h.onCmdN);
        case kD: return call(h.onCmdD);
        case kPeriod: return call(h.onCmdPeriod);
        default: break;
        }
        const std::optional<int> digit = digitForKeyCode(event.keyCode);
        if (digit && *digit >= 1 && *digit <= 4) return call(h.onCmdNumber, *digit);
        return false;
    }
    switch (event.keyCode) {
    case kEquals:
    case kKeypadPlus: return call(h.onPlus);
    case kMinus:
    case kKeypadMinus: return call(h.onMinus);
    case kReturn:
        if (event.has(KeyFlag::Shift) && h.onShiftEnter) return call(h.onShiftEnter);
        return call(h.onEnter);
    case kTab:
        if (!h.onTab) return false;
        return call(h.onTab, event.has(KeyFlag::Shift));
    case kSpace:
        if (!h.onSpace) return false;
        return call(h.onSpace);
    case kDelete: return call(h.onBackspace);
    case kEscape: return call(h.onEscape);
    case kLeft: return call(h.onLeft);
    case kRight: return call(h.onRight);
    case kDown: return call(h.onDown);
    case kUp: return call(h.onUp);
    default: break;
    }
    if (const std::optional<int> digit = digitForKeyCode(event.keyCode)) return call(h.onNumber, *digit);
    if (isOneLetter(event.characters)) return call(h.onChar, event.characters);
    return false;
}

bool KeyView::handleKey(const KeyEventInfo& event) { return performKeyEquivalent(event) || keyDown(event); }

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
