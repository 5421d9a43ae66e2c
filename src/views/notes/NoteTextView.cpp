/*
 * Runs a rich-text editor in which lists and checkboxes are ordinary characters at the start of a
 * line, so list handling works by reading a line's text rather than Qt's list objects. Key presses
 * pass through the formatting chords, focus and editing chords, and then the list keys; what none
 * of them takes goes to QTextEdit. Pasted data is first copied out of the clipboard, and rich text
 * then goes through the storage codec before it enters the note. Picture geometry is computed
 * afresh for painting and for clicks, and a resize drag keeps its state in fields from press to
 * release.
 */
#include "views/notes/NoteTextView.h"

#include "views/common/CursorBlinkTimeout.h"

#include "platform/CompoundText.h"
#include "platform/SystemFont.h"
#include "services/notes/RichTextCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// Each marker ends in its space, so a bullet or box character with no space after it does not make
// a list line.
const QString kBullet = QStringLiteral("\u2022 ");
const QString kOpenBox = QStringLiteral("\u2610 ");
const QString kTickedBox = QStringLiteral("\u2611 ");

bool isIndent(QChar c) { return c == u'\t' || c == u' '; }

// Gives the full size for a line of nothing but tabs and spaces, so callers must check before
// reading the character at that index.
int indentLength(const QString& line) {
    int n = 0;
    while (n < line.size() && isIndent(line[n])) ++n;
    return n;
}

// The list marker a line's text after its indentation starts with, or none.
QString listMarker(const QString& rest) {
    // The markers differ in their first character, so at most one can match and their order does
    // not matter.
    for (const QString& m : {kBullet, kOpenBox, kTickedBox})
        if (rest.startsWith(m)) return m;
    return {};
}

bool isListLine(const QString& line) { return !listMarker(line.mid(indentLength(line))).isEmpty(); }

// Lists of pasted rich text become the editor's own: each item a line that starts with a tab
// per level below the first and its marker, a bullet or the item's number.
void listsToLines(QTextDocument& doc) {
    // The markers are all worked out before any block changes: taking an item out of its list
    // renumbers those after it, and itemText() would then give wrong numbers.
    QList<std::pair<QTextBlock, QString>> items;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (const QTextList* list = b.textList()) {
            // Qt gives a bullet list's items their suffix alone ("."), so the style decides.
            const QTextListFormat::Style style = list->format().style();
            // Qt's list styles are negative and count downwards, so "at or below ListDecimal"
            // takes in the decimal, letter and Roman styles, while disc, circle and square lie
            // above it.
            const bool numbered = style <= QTextListFormat::ListDecimal;
            // An item at indent 3 gets two tabs, and one at indent 1 gets none. A numbered item
            // whose text is "2." becomes "2. ", which listMarker() does not know, so it acts as
            // plain text from then on.
            items.append({b, QString(std::max(0, list->format().indent() - 1), u'\t') +
                                 (numbered ? list->itemText(b) + u' ' : kBullet)});
        }
    for (const auto& [block, marker] : items) {
        QTextBlockFormat bf = block.blockFormat();
        // Without its object index the block leaves the QTextList; otherwise Qt would draw its own
        // bullet next to the inserted marker. The format is set, not merged, because a merge
        // cannot take a property away.
        bf.clearProperty(QTextFormat::ObjectIndex);
        QTextCursor at(block);
        at.setBlockFormat(bf);
        // The marker takes the look of the item's text, but is no part of a link.
        QTextCharFormat f = block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
        f.clearProperty(QTextFormat::IsAnchor);
        f.clearProperty(QTextFormat::AnchorHref);
        f.clearProperty(QTextFormat::AnchorName);
        // The cursor still stands at the start of the block, so the marker lands in front of the
        // item's text.
        at.insertText(marker, f);
    }
}

// The font a format stands for when it may say little about it: one that names no family, point
// size or weight counts as the default font.
QFont fontOf(const QTextCharFormat& format) {
    if (!format.hasProperty(QTextFormat::FontFamilies) && !format.hasProperty(QTextFormat::FontPointSize) &&
        !format.hasProperty(QTextFormat::FontWeight))
        return NoteTextView::defaultFont();
    QFont f = format.font();
    // A font sized in pixels reports a point size of -1. The default takes its place, so
    // adjustFontSize() has a real size to add to.
    if (f.pointSizeF() <= 0) f.setPointSizeF(NoteTextView::defaultPointSize);
    return f;
}

}  // namespace

NoteTextView::NoteTextView(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
    document()->setDefaultFont(defaultFont());
    // maxImageWidth() takes this margin off twice, once for each side.
    document()->setDocumentMargin(8);
    platform::useLayoutPoints(*document());
    // Nothing can be scrolled into view sideways, which is why pictures are fitted to the text
    // width when inserted.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The typing format names its font outright, so text typed into a new note carries it instead
    // of leaning on the document's default.
    QTextCharFormat typing;
    typing.setFont(defaultFont());
    setCurrentCharFormat(typing);
    // An open note left alone would otherwise repaint its cursor twice a second for ever.
    CursorBlinkTimeout::shared().watch(this);
    // A checkbox line is drawn as a character; its state reaches assistive tools as the
    // editor's description while the caret is on it.
    connect(this, &QTextEdit::cursorPositionChanged, this, &NoteTextView::describeCaretLine);
    // A tick changes the box without needing the caret to move, so the cursor signal alone would
    // leave the description out of date.
    connect(this, &QTextEdit::textChanged, this, &NoteTextView::describeCaretLine);
}

// An empty result means the line has no box, which differs from false, a box that is not ticked.
std::optional<bool> NoteTextView::caretLineChecked() const {
    const QString line = textCursor().block().text();
    const int box = indentLength(line);
    // An empty line, or one of indentation only, has no character at this index to read.
    if (box >= line.size()) return std::nullopt;
    if (line[box] == QChar(0x2610)) return false;
    if (line[box] == QChar(0x2611)) return true;
    return std::nullopt;
}

void NoteTextView::describeCaretLine() {
    const std::optional<bool> checked = caretLineChecked();
    const QString text = !checked ? QString() : *checked ? tr("Checkbox, checked") : tr("Checkbox, not checked");
    // This runs on every caret move and text change; the comparison keeps assistive tools from
    // being told of a change when the text is the same. Leaving a checkbox line clears the
    // description.
    if (accessibleDescription() != text) setAccessibleDescription(text);
}

bool NoteTextView::toggleCheckboxOnCaretLine() {
    const QTextBlock block = textCursor().block();
    // The index handed over is that of the box itself, which toggleCheckbox() accepts just as it
    // does a click on the box.
    return caretLineChecked().has_value() && toggleCheckbox(block.position() + indentLength(block.text()));
}

// Only the size, weight and slant are fixed here; the rest, such as the family, follows the
// desktop's font.
QFont NoteTextView::defaultFont() {
    QFont f = platform::desktopFont();
    f.setPointSizeF(defaultPointSize);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
}

bool NoteTextView::isHeadingFont(const QFont& font) {
    const double size = font.pointSizeF();
    // The sizes are those applyLineShortcut() gives to headings, and both places must change
    // together. A heading enlarged from 22 to 24 points no longer counts, so Return then keeps its
    // font.
    return font.weight() >= QFont::Bold && (size == 15 || size == 18 || size == 22);
}

int NoteTextView::leadingWhitespaceLength(const QString& text, int from, int to) {
    int n = 0;
    // Bounds outside the text are cut to it, and a start at or past the end gives 0.
    for (int i = std::max(0, from); i < std::min<int>(to, text.size()) && isIndent(text[i]); ++i) ++n;
    return n;
}

// --- keys ----------------------------------------------------------------------------------

bool NoteTextView::handleFormattingShortcut(const platform::KeyEventInfo& key) {
    using namespace platform;
    const quint64 mods = key.flags & KeyFlag::ChordMask;
    const bool command = mods & KeyFlag::Command;
    // Qt's standard sequences (Ctrl here) answer too, for bold, italic and underline.
    const bool control = mods & KeyFlag::Control;
    // Exactly one of the two keys must be held, and Option rules the chord out.
    if (!(command ^ control) || (mods & KeyFlag::Option)) return false;
    if (command && control) return false;
    const bool shift = mods & KeyFlag::Shift;
    const QString k = key.charactersIgnoringModifiers.toLower();
    // The comma runs the action first and then returns true, as the action itself returns nothing.
    if (!shift && k == u"b") return toggleFontTrait(true), true;
    if (!shift && k == u"i") return toggleFontTrait(false), true;
    if (!shift && k == u"u") return toggleUnderline(), true;
    // Changing the size answers to Command alone; Ctrl with these keys is reported as not handled.
    if (!command) return false;
    // Shift is not looked at here, so the chord works whether the layout reports the key as "=" or
    // as "+".
    if (k == u"=" || k == u"+") return adjustFontSize(2), true;
    if (k == u"-" || k == u"_") return adjustFontSize(-2), true;
    return false;
}

void NoteTextView::keyPressEvent(QKeyEvent* event) {
    using namespace platform;
    const KeyEventInfo key = keyEventInfo(*event, nullptr);
    if (handleFormattingShortcut(key)) return event->accept();
    // The comparisons below are exact, so bits outside the chord mask must be gone or a plain key
    // would not compare equal to 0.
    const quint64 mods = key.flags & KeyFlag::ChordMask;
    // Tab indents, so Ctrl+Tab and Ctrl+Shift+Tab take the keyboard on to the next or the
    // previous control, as in other text areas.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (mods == KeyFlag::Control || mods == (KeyFlag::Control | KeyFlag::Shift))) {
        // The text edit's own refuses while it takes Tab.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && mods == KeyFlag::Control);
        // Accepted even if the focus found nowhere to go, so the chord does not reach QTextEdit.
        return event->accept();
    }
    // Ctrl+Return ticks the caret line's checkbox, as a click on it does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == KeyFlag::Control &&
        toggleCheckboxOnCaretLine())
        return event->accept();
    // The Super chords of the standard editing commands.
    if (mods == KeyFlag::Command || mods == (KeyFlag::Command | KeyFlag::Shift)) {
        const QString k = key.charactersIgnoringModifiers.toLower();
        const bool shift = mods & KeyFlag::Shift;
        // The comma binds more loosely than the choice, so redo or undo runs first and the event
        // is accepted afterwards.
        if (k == u"z") return shift ? redo() : undo(), event->accept();
        if (!shift && k == u"x") return cut(), event->accept();
        if (!shift && k == u"c") return copy(), event->accept();
        if (!shift && k == u"v") return paste(), event->accept();
        if (!shift && k == u"a") return selectAll(), event->accept();
    }
    // Chords with other modifiers skip the list keys and go on to QTextEdit.
    if (mods == 0 || mods == KeyFlag::Shift) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Only a plain Return continues a list; with Shift it falls through to QTextEdit's own
            // handling.
            if (mods == 0) return insertNewline(), event->accept();
        }
        if (event->key() == Qt::Key_Tab && mods == 0) {
            // When no selected line is a list line this is false, and Tab goes on to QTextEdit,
            // which inserts a tab.
            if (shiftListIndent(+1)) return event->accept();
        }
        // Shift+Tab may arrive as Backtab or as Tab with Shift held, so both forms outdent.
        if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && mods == KeyFlag::Shift)) {
            if (shiftListIndent(-1)) return event->accept();
        }
        if (event->text() == QStringLiteral(" ") && !textCursor().hasSelection() &&
            !event->isAutoRepeat()) {
            QTextCursor c = textCursor();
            // The space and the conversion it may cause share one edit block, so a single undo
            // takes back both.
            c.beginEditBlock();
            c.insertText(QStringLiteral(" "));
            // applyLineShortcut() reads the editor's own cursor, so the caret must already stand
            // behind the new space.
            setTextCursor(c);
            applyLineShortcut();
            // The conversion may have given the editor another cursor. Edit blocks are counted by
            // the document, so ending this one through a different cursor still matches the begin
            // above.
            c = textCursor();
            c.endEditBlock();
            return event->accept();
        }
    }
    QTextEdit::keyPressEvent(event);
}

// --- line shortcuts and lists --------------------------------------------------------------

bool NoteTextView::applyLineShortcut() {
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    if (caret <= 0 || caret > document()->characterCount() - 1) return false;
    // Looked up from the character before the caret, which after typing is the space that ends the
    // token.
    const QTextBlock block = document()->findBlock(caret - 1);
    const int blockStart = block.position();
    const QString text = block.text();
    const int end = caret - blockStart;
    const int indent = leadingWhitespaceLength(text, 0, end);
    // The token is everything between the indentation and the caret, so a shortcut works only at
    // the start of a line: "\t- " gives "- " and converts, "a - " gives "a - " and does not. Text
    // behind the caret is not part of it.
    const QString token = text.mid(indent, end - indent);
    if (token.isEmpty()) return false;
    QTextCursor edit(document());
    edit.setPosition(blockStart + indent);
    edit.setPosition(caret, QTextCursor::KeepAnchor);
    static const QList<QPair<QString, double>> headings = {
        {QStringLiteral("# "), 22}, {QStringLiteral("## "), 18}, {QStringLiteral("### "), 15}};
    for (const auto& [prefix, size] : headings) {
        if (token != prefix) continue;
        edit.removeSelectedText();
        // The cursor is set before the typing format, because the format belongs to the cursor in
        // use. The selection is gone by now, so only text typed next takes the heading font.
        setTextCursor(edit);
        QTextCharFormat typing = currentCharFormat();
        QFont f = defaultFont();
        f.setWeight(QFont::Bold);
        f.setPointSizeF(size);
        typing.setFont(f);
        setCurrentCharFormat(typing);
        return true;
    }
    QString marker;
    if (token == u"- " || token == u"* ") marker = kBullet;
    // Typing "[ ] " comes through here twice: the first space gives "[ ", which matches nothing,
    // and the second gives the whole token.
    if (token == u"[] " || token == u"[ ] ") marker = kOpenBox;
    if (marker.isEmpty()) return false;
    // The insertion replaces the selected token only, so the indentation in front stays and the
    // caret ends up behind the marker.
    edit.insertText(marker);
    setTextCursor(edit);
    return true;
}

// Return has three outcomes: a plain line just breaks, a list line with text starts a new item,
// and an empty item loses its marker instead of gaining a line.
void NoteTextView::insertNewline() {
    QTextCursor cursor = textCursor();
    // characterCount() includes the final paragraph break, so the last position a caret can take
    // is one less.
    const int pos = std::clamp(cursor.position(), 0, std::max(0, document()->characterCount() - 1));
    const QTextBlock block = document()->findBlock(pos);
    const QString line = block.text();
    const int indent = indentLength(line);
    const QString rest = line.mid(indent);
    const QString marker = listMarker(rest);
    if (marker.isEmpty()) {
        // Read before the break, while the typing format is still that of the line being left.
        const bool heading = isHeadingFont(fontOf(currentCharFormat()));
        cursor.insertBlock();
        setTextCursor(cursor);
        if (heading) {
            QTextCharFormat typing = currentCharFormat();
            typing.setFont(defaultFont());
            setCurrentCharFormat(typing);
        }
        return;
    }
    if (rest.size() > marker.size()) {
        const QString next = marker == kBullet ? kBullet : kOpenBox;
        // The break and the new marker are undone together.
        cursor.beginEditBlock();
        cursor.insertBlock();
        cursor.insertText(line.left(indent) + next);
        cursor.endEditBlock();
        setTextCursor(cursor);
        return;
    }
    QTextCursor edit(document());
    edit.setPosition(block.position());
    edit.setPosition(block.position() + indent + marker.size(), QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    setTextCursor(edit);
}

bool NoteTextView::shiftListIndent(int direction) {
    QTextCursor cursor = textCursor();
    const int selStart = cursor.selectionStart();
    const int selEnd = cursor.selectionEnd();
    const bool hadSelection = cursor.hasSelection();
    const QTextBlock first = document()->findBlock(selStart);
    // The line holding the selection's end is included, even when the selection stops right at its
    // start.
    QTextBlock last = document()->findBlock(selEnd);
    QStringList lines;
    QList<bool> changed;
    bool anyList = false;
    int firstDelta = 0;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QString line = b.text();
        bool didChange = false;
        int delta = 0;
        // Other lines within the selection are carried along unchanged.
        if (isListLine(line)) {
            anyList = true;
            if (direction > 0) {
                line.prepend(u'\t');
                delta = 1;
                didChange = true;
            } else if (line.startsWith(u'\t')) {
                line.remove(0, 1);
                delta = -1;
                didChange = true;
            } else {
                // With no tab to remove, up to two spaces go: three spaces before a marker leave
                // one, with a delta of -2.
                int spaces = 0;
                while (spaces < 2 && spaces < line.size() && line[spaces] == u' ') ++spaces;
                if (spaces) {
                    line.remove(0, spaces);
                    delta = -spaces;
                    didChange = true;
                }
            }
        }
        if (b == first) firstDelta = delta;
        lines << line;
        changed << didChange;
        if (b == last) break;
    }
    // False tells keyPressEvent() that the key was not used, so it can go on to QTextEdit.
    if (!anyList) return false;
    // List lines already at the left edge still use up the key, though nothing is edited.
    if (!changed.contains(true)) return true;
    // Both positions are taken as numbers before the edit, since it replaces the very blocks they
    // come from.
    const int blockStart = first.position();
    const int blockEnd = last.position() + last.length() - 1;  // without the last line's break
    QTextCursor edit(document());
    edit.beginEditBlock();
    edit.setPosition(blockStart);
    edit.setPosition(blockEnd, QTextCursor::KeepAnchor);
    // insertText() turns each line feed back into a block break, so the number of lines stays the
    // same.
    edit.insertText(lines.join(u'\n'));
    edit.endEditBlock();
    const int newEnd = edit.position();
    QTextCursor after(document());
    if (hadSelection) {
        after.setPosition(blockStart);
        after.setPosition(std::max(blockStart, newEnd), QTextCursor::KeepAnchor);
    } else {
        // The caret moves along with its text but not out of its line: at the very start of a line
        // at 10, removing a tab would give 9, and the bound keeps it at 10.
        after.setPosition(std::max(blockStart, selStart + firstDelta));
    }
    setTextCursor(after);
    return true;
}

void NoteTextView::insertLinePrefix(const QString& prefix) {
    const int start = std::clamp(textCursor().selectionStart(), 0, std::max(0, document()->characterCount() - 1));
    // A cursor of its own makes the edit, so a selection in the editor is not replaced.
    QTextCursor edit(document());
    edit.setPosition(document()->findBlock(start).position());
    edit.insertText(prefix);
}

bool NoteTextView::toggleCheckbox(int index) {
    // Without the final paragraph break, which is no character of the text.
    const int count = document()->characterCount() - 1;
    if (count <= 0) return false;
    // A position at the very end is looked up one character back: in a note holding only a box,
    // count is 1, and index 1 still finds the box at 0.
    const QTextBlock block = document()->findBlock(std::clamp(index, 0, count - 1));
    const QString line = block.text();
    if (line.isEmpty()) return false;
    const int box = block.position() + indentLength(line);
    // A click yields the nearest gap between characters, so a hit on the box arrives as the
    // position before or after it. Any other index changes nothing.
    if ((index != box && index != box + 1) || box >= count) return false;
    const QChar c = document()->characterAt(box);
    QString replacement;
    if (c == QChar(0x2610)) replacement = QStringLiteral("\u2611");
    if (c == QChar(0x2611)) replacement = QStringLiteral("\u2610");
    if (replacement.isEmpty()) return false;
    QTextCursor edit(document());
    edit.setPosition(box);
    edit.setPosition(box + 1, QTextCursor::KeepAnchor);
    // The selected box's own format goes with the new character, so a tick does not change the
    // size or colour of the box.
    edit.insertText(replacement, edit.charFormat());
    return true;
}

// --- formatting ----------------------------------------------------------------------------

void NoteTextView::toggleFontTrait(bool bold) {
    QTextCursor cursor = textCursor();
    // With nothing selected, only the format for the text typed next changes.
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = currentCharFormat();
        QFont f = fontOf(typing);
        if (bold)
            f.setWeight(f.weight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        else
            f.setItalic(!f.italic());
        typing.setFont(f);
        setCurrentCharFormat(typing);
        return;
    }
    QTextCursor probe(document());
    // A cursor reports the format of the character before it, so one past the start reads the
    // first selected character.
    probe.setPosition(cursor.selectionStart() + 1);
    const QFont firstFont = fontOf(probe.charFormat());
    // The first character decides for the whole selection: if it is bold, everything turns normal,
    // and if not, everything turns bold.
    const bool has = bold ? firstFont.weight() >= QFont::Bold : firstFont.italic();
    // Holds just the one property, so merging it leaves families, sizes and colours as they are.
    QTextCharFormat change;
    if (bold)
        change.setFontWeight(has ? QFont::Normal : QFont::Bold);
    else
        change.setFontItalic(!has);
    cursor.mergeCharFormat(change);
}

void NoteTextView::toggleUnderline() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = currentCharFormat();
        typing.setFontUnderline(!typing.fontUnderline());
        setCurrentCharFormat(typing);
        return;
    }
    QTextCursor probe(document());
    probe.setPosition(cursor.selectionStart() + 1);
    QTextCharFormat change;
    // As with bold, the first selected character decides, and a mixed selection comes out uniform.
    change.setFontUnderline(!probe.charFormat().fontUnderline());
    cursor.mergeCharFormat(change);
}

void NoteTextView::adjustFontSize(double amount) {
    auto resized = [amount](const QTextCharFormat& format) {
        const QFont f = fontOf(format);
        // The limits hold at each step: 96 plus 2 stays 96, and 9 minus 2 gives 8.
        return std::clamp(f.pointSizeF() + amount, minPointSize, maxPointSize);
    };
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = currentCharFormat();
        QFont f = fontOf(typing);
        f.setPointSizeF(resized(typing));
        typing.setFont(f);
        setCurrentCharFormat(typing);
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // However many runs are resized, one undo restores them all.
    cursor.beginEditBlock();
    // Each run keeps its own font, one size step larger or smaller.
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // A run is cut to the selection: for a selection from 5 to 12, a run from 3 to 9 is
            // resized from 5 to 9 only.
            const int from = std::max(start, frag.position());
            const int to = std::min(end, frag.position() + frag.length());
            if (from >= to) continue;
            QTextCursor run(document());
            run.setPosition(from);
            run.setPosition(to, QTextCursor::KeepAnchor);
            QTextCharFormat change;
            change.setFontPointSize(resized(frag.charFormat()));
            run.mergeCharFormat(change);
        }
    }
    cursor.endEditBlock();
}

// --- pictures ------------------------------------------------------------------------------

double NoteTextView::maxImageWidth() const {
    const double container = viewport()->width() - 2 * document()->documentMargin();
    // A viewport no wider than its margins, as before it has a proper size, gives no usable width,
    // so a fixed one is used.
    if (container <= 0) return 284;
    // A viewport of 400 with margins of 8 leaves 384 and so allows 368; a very narrow one still
    // allows 80.
    return std::max(80.0, container - 16);
}

bool NoteTextView::upgradeImages() {
    const double maxWidth = maxImageWidth();
    bool changed = false;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat()) continue;
            const QTextImageFormat f = frag.charFormat().toImageFormat();
            const QImage image = document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            // A size set in the format wins, and the picture's own pixels fill in what is missing.
            double w = f.width() > 0 ? f.width() : image.width();
            double h = f.height() > 0 ? f.height() : image.height();
            // With no size in the format and no picture under the name, nothing can be worked out,
            // so the entry is left alone.
            if (w < 1 || h < 1) continue;
            if (w <= maxWidth) {
                // A picture that fits and has both sizes needs nothing. One that fits but lacks a
                // size gets it written into its format.
                if (f.width() > 0 && f.height() > 0) continue;
            } else {
                // The height is worked out before the width is overwritten: 1000 by 500 at a limit
                // of 368 becomes 368 by 184.
                h = std::round(h * maxWidth / w);
                w = maxWidth;
            }
            // Equal pictures next to each other share one fragment, one character each, so every
            // character is sized on its own.
            for (int i = 0; i < frag.length(); ++i) setImageSize(frag.position() + i, w, h);
            changed = true;
        }
    }
    return changed;
}

void NoteTextView::setImageSize(int position, double width, double height) {
    QTextCursor c(document());
    c.setPosition(position);
    // The one character is selected, both to read its format and to have the new one apply to it
    // alone.
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat f = c.charFormat().toImageFormat();
    // The format is not valid when the character is no picture, and then nothing is changed.
    if (!f.isValid()) return;
    f.setWidth(width);
    f.setHeight(height);
    c.setCharFormat(f);
}

void NoteTextView::insertImage(const QImage& image) {
    if (image.isNull()) return;
    // A fresh name for each insertion keeps a new picture from replacing one already stored under
    // the same name.
    const QString name = QStringLiteral("image-%1.png").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Stored before its character goes in, so the layout finds the picture at once. The full
    // picture is kept; only the shown size is limited.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    double w = image.width(), h = image.height();
    const double maxWidth = maxImageWidth();
    if (w > maxWidth) {
        h = std::round(h * maxWidth / w);
        w = maxWidth;
    }
    f.setWidth(w);
    f.setHeight(h);
    textCursor().insertImage(f);
}

bool NoteTextView::canInsertFromMimeData(const QMimeData* source) const {
    // QTextEdit's own check looks for text formats, so a clipboard holding only a picture has to
    // be let through here.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

std::unique_ptr<QMimeData> NoteTextView::ownedCopy(const QMimeData* source) {
    auto copy = std::make_unique<QMimeData>();
    // No source gives an empty object rather than null, so insertFromMimeData() can use the result
    // without a check.
    if (!source) return copy;
    // The clipboard's data belongs to the clipboard, and reading it from another program
    // waits for that program's answer (up to 5 s a read), handling clipboard events
    // meanwhile: the data may change or go away under a reader, each read of a late or
    // silent owner waits again, and one that got no answer leaves the list of formats empty.
    // So the list is read once, each format at most once, and nothing more once it has gone.
    const QPointer<const QMimeData> alive(source);
    const QStringList formats = source->formats();
    // Matches by prefix because a type may carry parameters, as in "text/plain;charset=utf-8".
    const auto offered = [&formats](QLatin1StringView prefix) {
        return std::any_of(formats.cbegin(), formats.cend(), [prefix](const QString& f) { return f.startsWith(prefix); });
    };
    if (alive && offered(QLatin1StringView("image/"))) {
        const QVariant image = source->imageData();
        // Checked again after the read, since the source may have gone away while the read was
        // waiting.
        if (alive && image.canConvert<QImage>()) copy->setImageData(image);
    }
    // A format offered but empty (or not answered) is left out, so the next one is used.
    const QString richText = QStringLiteral("application/x-qrichtext");
    if (alive && formats.contains(richText))
        if (const QByteArray data = source->data(richText); alive && !data.isEmpty()) copy->setData(richText, data);
    if (alive && formats.contains(QStringLiteral("text/html")))
        if (const QString html = source->html(); alive && !html.trimmed().isEmpty()) copy->setHtml(html);
    const QString compoundText = QStringLiteral("COMPOUND_TEXT");
    QString text;
    if (alive && offered(QLatin1StringView("text/plain"))) text = source->text();
    // Qt leaves the older X11 text type unread; programs that offer nothing else still paste.
    if (alive && text.isEmpty() && formats.contains(compoundText))
        if (const QByteArray data = source->data(compoundText); alive) text = platform::decodeCompoundText(data);
    // The text is set even when empty, as long as it was offered. A copy with no formats at all
    // therefore means that nothing usable was read, which insertFromMimeData() tests for.
    if (alive && (offered(QLatin1StringView("text/plain")) || formats.contains(compoundText))) copy->setText(text);
    return copy;
}

void NoteTextView::insertFromMimeData(const QMimeData* clipboardData) {
    // From here on only the copy is read, so the clipboard may change without effect on the rest
    // of the paste.
    const std::unique_ptr<QMimeData> owned = ownedCopy(clipboardData);
    const QMimeData* source = owned.get();
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        // A picture that cannot be read does not end the paste; the text formats are tried next.
        if (!image.isNull()) return insertImage(image);
    }
    const QString richText = QStringLiteral("application/x-qrichtext");
    QString html;
    if (acceptRichText() && source->hasFormat(richText)) html = QString::fromUtf8(source->data(richText));
    else if (acceptRichText() && source->hasHtml()) html = source->html();
    // Qt's own insert reads the first format without looking whether there is one: data with
    // none (an owner that answered late or not at all, or offered nothing readable) would
    // crash it, and holds nothing to paste anyway.
    if (html.isEmpty()) return source->formats().isEmpty() ? void() : QTextEdit::insertFromMimeData(source);
    // Rich text goes in as the note stores it, so what the editor shows now is what it shows
    // after the next start: what storage cannot keep is converted here, in sight of the user.
    // Gives `to` the pictures that `names` shows, from `from`.
    const auto copyPictures = [](const QTextDocument& names, QTextDocument& from, QTextDocument& to) {
        // Stored text refers to a picture by name alone, so the pictures have to be carried from
        // document to document separately. A name that is already present is kept.
        for (QTextBlock b = names.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (const QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat()) {
                    const QUrl name(f.toImageFormat().name());
                    if (!to.resource(QTextDocument::ImageResource, name).isValid())
                        to.addResource(QTextDocument::ImageResource, name, from.resource(QTextDocument::ImageResource, name));
                }
    };
    QTextDocument pasted;
    // The note's document is passed along so that names in the HTML can be looked up among its
    // resources.
    QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(html, document()));
    copyPictures(pasted, *document(), pasted);  // pictures copied within the notes
    // Has to come before the codec writes, so that lists are stored as marker lines like those
    // typed in the editor.
    listsToLines(pasted);
    QTextDocument kept;
    // If the written form cannot be read back, nothing is inserted and the note stays as it was.
    if (!RichTextCodec::read(RichTextCodec::write(pasted), kept)) return;
    // The pictures reach the note before the text that names them, so the layout can show them
    // right away.
    copyPictures(kept, kept, *document());
    textCursor().insertFragment(QTextDocumentFragment(&kept));
    ensureCursorVisible();
}

// Worked out from the current layout at each call, so the rectangles follow scrolling and editing,
// at the cost of a walk through the whole document.
QList<NoteTextView::ImageHit> NoteTextView::imageRects() const {
    QList<ImageHit> hits;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat()) continue;
            const QTextImageFormat f = frag.charFormat().toImageFormat();
            for (int i = 0; i < frag.length(); ++i) {
                // The layout is asked for the caret on both sides of the picture's character; the
                // two rectangles give its left edge, its bottom and, if the format has none, its
                // width.
                QTextCursor before(document());
                before.setPosition(frag.position() + i);
                QTextCursor after(document());
                after.setPosition(frag.position() + i + 1);
                const QRect a = cursorRect(before);
                const QRect z = cursorRect(after);
                const double w = f.width() > 0 ? f.width() : z.left() - a.left();
                const double h = f.height() > 0 ? f.height() : a.height();
                // QRect::bottom() is the last row inside, so a caret at 10 with height 20 reports
                // 29 while the real edge is 30.
                const double bottom = std::max(a.bottom(), z.bottom()) + 1;
                // Measured up from the bottom, as the picture stands on its line and may be
                // shorter than other things in it.
                hits.append({frag.position() + i, QRectF(a.left(), bottom - h, w, h)});
            }
        }
    }
    return hits;
}

void NoteTextView::paintEvent(QPaintEvent* event) {
    // The text and pictures are drawn first, so the handles lie on top of them.
    QTextEdit::paintEvent(event);
    const QList<ImageHit> hits = imageRects();
    if (hits.isEmpty()) return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    for (const ImageHit& hit : hits) {
        const QRectF handle(hit.rect.right() - handleSize, hit.rect.bottom() - handleSize, handleSize, handleSize);
        QPainterPath fill;
        fill.addRoundedRect(handle, 2, 2);
        p.fillPath(fill, QColor(255, 255, 255, 230));
        QPainterPath stroke;
        // Drawn 1.5 inside the white patch, so the blue line keeps a light rim against a picture
        // of any colour.
        stroke.addRoundedRect(handle.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        p.setPen(QPen(QColor(0x0A, 0x84, 0xFF), 1.5));
        p.drawPath(stroke);
    }
}

void NoteTextView::resizeEvent(QResizeEvent* event) { QTextEdit::resizeEvent(event); }

void NoteTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        for (const ImageHit& hit : imageRects()) {
            // The area that takes the mouse is twice as wide and high as the drawn handle, which
            // makes it easier to hit.
            const QRectF grip(hit.rect.right() - 28, hit.rect.bottom() - 28, 28, 28);
            if (!grip.contains(event->position())) continue;
            // A position of 0 or more marks a drag in progress; the move and release handlers test
            // it and need the start position and size set along with it.
            resizePosition_ = hit.position;
            resizeStartX_ = event->position().x();
            resizeStartSize_ = hit.rect.size();
            return event->accept();
        }
        const int index = cursorForPosition(event->position().toPoint()).position();
        // A click that ticks a box stops here, so it neither moves the caret nor starts a
        // selection.
        if (toggleCheckbox(index)) return event->accept();
    }
    QTextEdit::mousePressEvent(event);
}

void NoteTextView::mouseMoveEvent(QMouseEvent* event) {
    if (resizePosition_ < 0) return QTextEdit::mouseMoveEvent(event);
    // Measured from where the drag began, not from the last move, so rounding does not add up. A
    // picture of 200 by 100 dragged 50 to the right becomes 250 by 125.
    const double width = std::max(minImageWidth, resizeStartSize_.width() + event->position().x() - resizeStartX_);
    const double height =
        std::round(resizeStartSize_.height() / std::max(resizeStartSize_.width(), 1.0) * width);
    setImageSize(resizePosition_, width, height);
    viewport()->update();
    event->accept();
}

void NoteTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (resizePosition_ < 0) return QTextEdit::mouseReleaseEvent(event);
    // The drag so far changed only the shown size; the pixels are rescaled once, at the end.
    writeResizedImage(resizePosition_);
    resizePosition_ = -1;
    viewport()->update();
    // Called after the picture is written and the drag state cleared, so the receiver sees the
    // finished document. Calling an empty std::function would throw, hence the test.
    if (onImageResized) onImageResized();
    event->accept();
}

void NoteTextView::writeResizedImage(int position) {
    QTextCursor c(document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat f = c.charFormat().toImageFormat();
    if (!f.isValid() || f.width() < 1 || f.height() < 1) return;
    const QImage image = document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    // With no picture stored under the name there is nothing to scale, and only the new shown size
    // remains.
    if (image.isNull()) return;
    // The picture is kept at the size it is shown at.
    const QImage scaled = image.scaled(qRound(f.width()), qRound(f.height()), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    // The scaled picture gets a new name and the old one stays in the document, so an undo that
    // brings back the old name still finds its picture.
    const QString name = QStringLiteral("image-%1.png").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    document()->addResource(QTextDocument::ImageResource, QUrl(name), scaled);
    f.setName(name);
    c.setCharFormat(f);
}

}  // namespace wendlow

#include "moc_NoteTextView.cpp"
