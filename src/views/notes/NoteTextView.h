#pragma once

#include "platform/KeyEvents.h"

#include <QFont>
#include <QImage>
#include <QMimeData>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {

// The rich-text editor of a note's text tab: typed line shortcuts (headings, bullets,
// checkboxes), list continuation on Return, list indenting with Tab and Shift+Tab,
// clickable checkboxes, formatting keys and pictures resized by a handle at their
// bottom-right corner. Every edit goes through the document's undo stack and reports a
// text change, like typing.
class NoteTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr double defaultPointSize = 14;
    static constexpr double minPointSize = 8;
    static constexpr double maxPointSize = 96;
    static constexpr double handleSize = 14;
    static constexpr double minImageWidth = 40;

    explicit NoteTextView(QWidget* parent = nullptr);

    static QFont defaultFont();
    // Bold and exactly 15, 18 or 22 points.
    static bool isHeadingFont(const QFont& font);
    // Tabs and spaces from `from` up to `to`, stopping at the first other character.
    static int leadingWhitespaceLength(const QString& text, int from, int to);

    // Keys as the platform reports them; true when handled.
    bool handleFormattingShortcut(const platform::KeyEventInfo& key);
    bool toggleCheckbox(int characterIndex);
    // Ticks or clears the checkbox that starts the caret's line; false when it has none.
    bool toggleCheckboxOnCaretLine();
    // "checked", "not checked", or none: the state of the caret line's checkbox, which
    // assistive tools read as the editor's description.
    std::optional<bool> caretLineChecked() const;
    void toggleFontTrait(bool bold);  // false: italic
    void toggleUnderline();
    void adjustFontSize(double amount);
    // Runs after a typed space; true when the line's token was converted.
    bool applyLineShortcut();
    // Return; false only when there is nothing to work on.
    void insertNewline();
    // +1 indents, -1 outdents the selection's list lines; false when none is a list line.
    bool shiftListIndent(int direction);
    // Inserts `prefix` at the start of the line holding the selection's start.
    void insertLinePrefix(const QString& prefix);

    // Sizes every picture to at most the text width (less 16, at least 80). True when one
    // changed.
    bool upgradeImages();
    // The largest width a picture is shown at.
    double maxImageWidth() const;
    // Inserts a picture at the cursor, shown at most maxImageWidth() wide.
    void insertImage(const QImage& image);

    // What a paste inserts, read from `source` (the clipboard's data, which is not ours to
    // keep) into data of its own: the picture, the rich text, the HTML and the plain text
    // that `source` offers.
    static std::unique_ptr<QMimeData> ownedCopy(const QMimeData* source);

    // Called once when a picture's resize drag ends.
    std::function<void()> onImageResized;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void describeCaretLine();

    struct ImageHit {
        int position = -1;  // of the picture's character
        QRectF rect;        // viewport coordinates
    };
    QList<ImageHit> imageRects() const;
    void setImageSize(int position, double width, double height);
    void writeResizedImage(int position);

    int resizePosition_ = -1;
    double resizeStartX_ = 0;
    QSizeF resizeStartSize_;
};

}  // namespace wendlow
