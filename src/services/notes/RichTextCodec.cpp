/*
 * Turns rich text documents into RTF bytes and back, and pulls the bare text out of RTF without
 * laying it out. Writing builds the body first, which collects the fonts and colours it uses, then
 * puts the finished tables ahead of it. Reading runs one parser over the bytes; it keeps a stack
 * of group states, gathers characters of equal format into runs and hands runs, paragraph marks
 * and pictures to a sink. One sink appends to a string, the other fills a document and asks the
 * parser for its font, colour and link tables, so it must be given the parser before parsing
 * starts.
 */
#include "services/notes/RichTextCodec.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace wendlow {

namespace {

constexpr char16_t kPicture = 0xFFFC;
// Pictures and paragraph spacing are sized in twips; 15 twips make one pixel of the text layout.
constexpr double kTwipsPerPixel = 15.0;
// RTF knows no pixel sizes: text sized in pixels also gets the size in points it has at
// 96 pixels per inch, for readers that do not know our word for pixels.
constexpr double kHalfPointsPerPixel = 1.5;
// Links past this number get no target, and their text is read as ordinary text.
constexpr qsizetype kMaxLinks = 4096;
// Characters of an instruction past this length are dropped, so one that is not closed cannot
// gather the whole document.
constexpr qsizetype kMaxFieldInstruction = 4096;

// ---------------------------------------------------------------- writer

void appendEscaped(QByteArray& out, QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // These three are RTF syntax and would open a group, close one or start a control word if
        // written bare.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            // The space after the word ends it and is swallowed by the reader; without it a
            // following letter would become part of the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n' || u == '\r' || u == 0x0B) {
            // A break inside a paragraph; the reader gives it back as a line separator, whichever
            // of these characters it was.
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            // Other control characters carry nothing a reader could show.
        } else {
            out += "\\u";
            out += QByteArray::number(int(qint16(u)));
            out += '?';
        }
    }
}

// Gives the picture as PNG bytes at the size it is shown, and that size in `shown`. Empty when the
// document holds no usable image under the format's name or encoding fails; `shown` is then left
// alone.
QByteArray pngOf(const QTextDocument& document, const QTextImageFormat& format, QSize* shown) {
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    // A document resource may be an image, a pixmap or the still encoded bytes, depending on who
    // added it.
    if (resource.typeId() == QMetaType::QImage) image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap) image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray) image.loadFromData(resource.toByteArray());
    if (image.isNull()) return {};
    double w = format.width() > 0 ? format.width() : 0;
    double h = format.height() > 0 ? format.height() : 0;
    // With no size given the image's own counts; with one side given the other follows the
    // proportions. A 400 by 300 image shown 200 wide gets the height 200 * 300 / 400 = 150.
    if (w <= 0 && h <= 0) {
        w = image.width();
        h = image.height();
    } else if (w <= 0) {
        w = h * image.width() / std::max(1, image.height());
    } else if (h <= 0) {
        h = w * image.height() / std::max(1, image.width());
    }
    const QSize size(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
    // The pixels themselves are resampled, so a picture shown smaller than it is loses its extra
    // detail once written.
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    *shown = size;
    return png;
}

// ---------------------------------------------------------------- reader

struct CharState {
    // Compared as a whole to decide where one run ends and the next begins: a field added here
    // splits runs by itself, but the sink must still apply it.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;      // -1: the document's own font
    int halfPoints = 0; // 0: the document's own size
    int pixels = 0;     // a size in pixels, which wins over `halfPoints`
    int sizeAdjust = 0; // the relative size of headings
    int weight = 0;     // 0: normal or bold as `bold` says
    int color = 0;      // 0: the text colour
    int background = 0; // 0: none
    int script = 0;     // 1 superscript, 2 subscript
    // Set by `\fldrslt` from the field's link, and inherited by the groups inside the result.
    int link = -1;      // index of the link target
    int ucSkip = 1;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    // One more than `\outlinelevel`, which counts from 0: level 0 is heading 1.
    int heading = 0;  // 0: body text
    int before = 0, after = 0, left = 0, right = 0, firstIndent = 0;  // twips
};

// Where the content of the current group goes. Inner groups inherit it, and closing the group that
// set it brings the outer one back.
enum class Destination { text, skip, fontTable, colorTable, picture, fieldInstruction };

// All that RTF scopes to a group: copied when a brace opens and restored when it closes, so a
// change inside does not leak out.
struct GroupState {
    CharState chars;
    Destination destination = Destination::text;
    ParaState para;
    // Kept apart from `chars.link` because the instruction names the target before the result text
    // starts; `\fldrslt` moves it over.
    int fieldLink = -1;  // the link of the field this group is part of
};

// Where the reader puts what it finds: plain text, or a text document.
class Sink {
public:
    virtual ~Sink() = default;
    // Gets a non-empty run in a single format.
    virtual void text(const QString& run, const CharState& state) = 0;
    // Ends the current paragraph; `para` describes the paragraph that ends here, not the one that
    // follows.
    virtual void paragraph(const ParaState& para) = 0;
    // `goal` is the size to show in pixels, and may be empty or invalid when the file states none.
    // `data` is empty for a sink that does not want picture data.
    virtual void picture(const QByteArray& data, QSize goal) = 0;
    // The parser also asks this in its constructor, so the answer must not depend on anything set
    // up later.
    virtual bool wantsPictureData() const = 0;
    // Characters taken so far, with paragraph marks and pictures as one each; the parser holds its
    // text limit against it.
    virtual qsizetype length() const = 0;
};

// Reads the bytes once from front to back. Both the data and the sink are held by reference and
// must outlive the parser.
class Parser {
public:
    Parser(const QByteArray& data, Sink& sink) : data_(data), sink_(sink), pictureWanted_(sink.wantsPictureData()) {
        setCodepage(1252);
    }

    void run() {
        // The opening "{\rtf" has been checked by the caller.
        while (pos_ < data_.size() && !finished_) {
            const char c = data_[pos_];
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                ++pos_;
                controlWord();
            } else if (c == '\r' || c == '\n' || c == 0) {
                // Line ends in the source are layout of the file, not text; paragraphs come from
                // `\par`.
                ++pos_;
            } else if (overflow_ > 0 || state_.destination == Destination::skip ||
                       (state_.destination == Destination::picture && !pictureWanted_)) {
                // Nothing here is kept: run to the next brace or control word at once.
                if (state_.destination == Destination::picture) sawPictureData_ = true;
                // The byte here is neither brace nor backslash, so this moves on by at least one
                // byte and the loop cannot stall.
                pos_ = nextGroupOrControl(pos_);
            } else {
                ++pos_;
                plainByte(quint8(c));
            }
        }
        // Data cut off before its last brace still has a run waiting.
        flush();
    }

private:
    // Where the next brace or backslash at or after `from` lies (the end when there is none):
    // a picture's hex runs to its group's close, found a word at a time rather than a byte.
    qsizetype nextGroupOrControl(qsizetype from) const {
        const char* begin = data_.constData() + from;
        const size_t length = size_t(data_.size() - from);
        const auto find = [begin](char c, size_t within) {
            const void* at = std::memchr(begin, c, within);
            return at ? size_t(static_cast<const char*>(at) - begin) : within;
        };
        // Each search is limited to what lies before the last hit, so the nearest of the three is
        // left. In `ab\c}` the closing brace is found at 4, no opening brace before it, then the
        // backslash at 2.
        size_t next = find('}', length);
        next = find('{', next);
        next = find('\\', next);
        return from + qsizetype(next);
    }

    // -- groups

    void openGroup() {
        if (depth_ >= RichTextCodec::maxGroupDepth) {
            // Too deep to be ours: count the braces but keep no state and no content.
            ++overflow_;
            return;
        }
        flushIfText();
        // The stack holds the outer state while `state_` goes on as the inner one, so a new group
        // starts with all its parent's settings. The stack's size equals `depth_`.
        stack_.push_back(state_);
        ++depth_;
        // A pending `\*` or pending fallback characters do not reach across a brace.
        pendingStar_ = false;
        skipPending_ = 0;
    }

    void closeGroup() {
        // Braces beyond the depth limit are paired off by the counter alone; `depth_` and the
        // stack did not change for them.
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        // A closing brace without an opening one has no state to restore.
        if (depth_ == 0) return;
        flushIfText();
        // Must run before the state is restored, as it needs the picture's own paragraph
        // properties. The depth check keeps an inner group, which inherits the picture
        // destination, from ending the picture early.
        if (state_.destination == Destination::picture && depth_ == pictureDepth_) endPicture();
        // Catches a font entry that ends with its group instead of a semicolon; after a semicolon
        // the name is already empty and nothing is stored twice.
        if (state_.destination == Destination::fontTable) fontEntryEnd();
        // -2 says that no instruction ended here; -1 says one did but named no link, and that must
        // still be passed on to the field.
        const int link = state_.destination == Destination::fieldInstruction && depth_ == fieldDepth_ ? endField() : -2;
        state_ = stack_.back();
        stack_.pop_back();
        --depth_;
        // The link belongs to the field around the instruction.
        if (link != -2) state_.fieldLink = link;
        skipPending_ = 0;
        // What follows the outermost group is not read.
        if (depth_ == 0) finished_ = true;  // the end of the document's own group
    }

    bool skipping() const { return overflow_ > 0 || state_.destination == Destination::skip; }

    // -- control words

    void controlWord() {
        // A backslash as the very last byte stands for nothing.
        if (pos_ >= data_.size()) return;
        const char c = data_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        // Reads letters, then an optional signed number, then one delimiter: `\fs24 x` gives the
        // word `fs`, the number 24, and leaves `x` as text.
        const qsizetype start = pos_;
        while (pos_ < data_.size() && isLetter(data_[pos_]) && pos_ - start < 32) ++pos_;
        const QByteArray word = data_.mid(start, pos_ - start);
        while (pos_ < data_.size() && isLetter(data_[pos_])) ++pos_;  // an overlong word is cut
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        // A minus counts as part of the word when a digit follows; otherwise it stays in the text.
        if (pos_ < data_.size() && data_[pos_] == '-' && pos_ + 1 < data_.size() && isDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < data_.size() && isDigit(data_[pos_])) {
            // Ten digits fit easily in 64 bits; further ones are passed over without being added,
            // and the result is clamped to an int below.
            if (digits < 10) param = param * 10 + (data_[pos_] - '0');
            ++digits;
            ++pos_;
            hasParam = true;
        }
        if (negative) param = -param;
        // Exactly one space belongs to the word. A second one is text.
        if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
        if (overflow_ > 0) return;
        // Taken before the destination or pending skips are looked at: the raw bytes that follow
        // may contain braces and backslashes, and must be stepped over even where the content is
        // dropped.
        if (word == "bin") {
            binary(hasParam ? param : 0);
            return;
        }
        handleWord(word, hasParam, int(std::clamp<qint64>(param, INT_MIN, INT_MAX)));
    }

    void controlSymbol(char c) {
        if (overflow_ > 0) return;
        if (c != '\'' && c != '*' && skipPending_ > 0) {
            --skipPending_;
            return;
        }
        switch (c) {
        case '\\': case '{': case '}':
            character(char16_t(c));
            break;
        case '\'': {
            if (pos_ + 1 >= data_.size() || !isHex(data_[pos_]) || !isHex(data_[pos_ + 1])) {
                pos_ = std::min(pos_ + 2, data_.size());  // a cut-off escape stands for nothing
                if (skipPending_ > 0) --skipPending_;
                return;
            }
            // Two hex digits name one byte of the code page: `\'e9` is 14 * 16 + 9 = 233, which is
            // é in code page 1252.
            const int byte = hexValue(data_[pos_]) * 16 + hexValue(data_[pos_ + 1]);
            pos_ += 2;
            if (skipPending_ > 0) {
                --skipPending_;
                return;
            }
            if (state_.destination == Destination::fontTable) fontBytes_ += char(byte);
            else if (!skipping()) character(codepage_[byte]);
            return;
        }
        case '*':
            // Remembered until the next control word, which it marks as ignorable for readers that
            // do not know it.
            pendingStar_ = true;
            return;
        case '~':
            character(0x00A0);
            break;
        case '_':
            character(0x2011);
            break;
        // An optional hyphen marks where a word may break and is not shown, so it leaves no
        // character.
        case '-':
            break;
        // A backslash right before a line end means the same as `\par`.
        case '\r': case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    // Applies one control word. The order matters: the star and fallback skips come first, then
    // words that change the destination, then words with a meaning inside the tables and pictures,
    // and last those that format text.
    void handleWord(const QByteArray& w, bool hasParam, int p) {
        // A destination marked ignorable that we do not know is skipped whole.
        if (pendingStar_) {
            pendingStar_ = false;
            if (w == "fldinst") return beginField();
            // `\*\shppict` wraps a picture this reader understands, so its group is entered. The
            // older copy in `\nonshppict` is skipped, so the picture does not come twice.
            if (w != "shppict") {
                state_.destination = Destination::skip;
                return;
            }
        }
        if (skipPending_ > 0) {
            --skipPending_;
            return;
        }
        if (w == "fonttbl") { state_.destination = Destination::fontTable; return; }
        if (w == "colortbl") { state_.destination = Destination::colorTable; colorSet_ = false; return; }
        if (w == "pict") { beginPicture(); return; }
        if (w == "fldinst") return beginField();
        if (isSkippedDestination(w)) { state_.destination = Destination::skip; return; }
        if (skipping()) return;

        if (state_.destination == Destination::colorTable) {
            int* component = w == "red" ? &rgb_[0] : w == "green" ? &rgb_[1] : w == "blue" ? &rgb_[2] : nullptr;
            if (component) {
                // The first component of an entry clears the other two, so an entry that names
                // just `\red255` is pure red and inherits nothing from the entry before it.
                if (!colorSet_) rgb_ = {0, 0, 0};
                *component = std::clamp(p, 0, 255);
                colorSet_ = true;
            }
            return;
        }
        if (state_.destination == Destination::picture) {
            if (w == "pngblip") pictureType_ = PictureType::png;
            else if (w == "jpegblip") pictureType_ = PictureType::jpeg;
            else if (w == "emfblip" || w == "wmetafile" || w == "macpict" || w == "dibitmap" || w == "wbitmap")
                pictureType_ = PictureType::other;
            else if (w == "picw") pictureSize_.setWidth(p);
            else if (w == "pich") pictureSize_.setHeight(p);
            else if (w == "picwgoal") pictureGoal_.setWidth(p);
            else if (w == "pichgoal") pictureGoal_.setHeight(p);
            return;
        }
        if (state_.destination == Destination::fontTable) {
            // The number the following name is filed under.
            if (w == "f" && hasParam) currentFont_ = p;
            return;
        }

        CharState& s = state_.chars;
        ParaState& para = state_.para;
        // A switch without a number turns on, and with 0 it turns off: `\b` and `\b0`.
        const bool on = !hasParam || p != 0;
        // Keeps lengths within about 66,667 pixels either way.
        const auto twips = [&] { return std::clamp(p, -1'000'000, 1'000'000); };
        if (w == "par" || w == "sect") paragraph();
        else if (w == "line") character(QChar::LineSeparator);
        else if (w == "tab") character('\t');
        else if (w == "b") s.bold = on;
        else if (w == "i") s.italic = on;
        else if (w == "ul") s.underline = on;
        else if (w == "ulnone") s.underline = false;
        else if (w == "strike") s.strike = on;
        else if (w == "f" && hasParam) s.font = p;
        else if (w == "fs" && hasParam) s.halfPoints = std::clamp(p, 0, 3000);
        else if (w == "wlpx" && hasParam) s.pixels = std::clamp(p, 0, 2000);
        else if (w == "wlfsadj" && hasParam) s.sizeAdjust = std::clamp(p, -10, 10);
        else if (w == "wlfw" && hasParam) s.weight = std::clamp(p, 0, 1000);
        else if (w == "cf" && hasParam) s.color = std::max(0, p);
        else if ((w == "cb" || w == "highlight" || w == "chcbpat") && hasParam) s.background = std::max(0, p);
        else if (w == "super") s.script = 1;
        else if (w == "sub") s.script = 2;
        else if (w == "nosupersub") s.script = 0;
        else if (w == "uc" && hasParam) s.ucSkip = std::clamp(p, 0, 10);
        else if (w == "plain") {
            // `\plain` resets the look of the text. The fallback count is not a matter of look,
            // and the link belongs to the field around the text, so both survive.
            const int uc = s.ucSkip;
            const int link = s.link;
            s = CharState{};
            s.ucSkip = uc;
            s.link = link;
        }
        else if (w == "field") state_.fieldLink = -1;
        else if (w == "fldrslt") s.link = state_.fieldLink;
        else if (w == "pard") para = ParaState{};
        else if (w == "ql") para.alignment = Qt::AlignLeft;
        else if (w == "qc") para.alignment = Qt::AlignHCenter;
        else if (w == "qr") para.alignment = Qt::AlignRight;
        else if (w == "qj") para.alignment = Qt::AlignJustify;
        else if (w == "outlinelevel" && hasParam) para.heading = std::clamp(p, 0, 8) + 1;
        else if (w == "sb" && hasParam) para.before = twips();
        else if (w == "sa" && hasParam) para.after = twips();
        else if (w == "li" && hasParam) para.left = twips();
        else if (w == "ri" && hasParam) para.right = twips();
        else if (w == "fi" && hasParam) para.firstIndent = twips();
        else if (w == "ansicpg" && hasParam) setCodepage(p);
        else if (w == "mac") setCodepage(10000);
        else if (w == "u" && hasParam) {
            character(char16_t(p < 0 ? p + 65536 : p));
            skipPending_ = state_.chars.ucSkip;
            return;
        } else if (w == "emdash") character(0x2014);
        else if (w == "endash") character(0x2013);
        else if (w == "bullet") character(0x2022);
        else if (w == "lquote") character(0x2018);
        else if (w == "rquote") character(0x2019);
        else if (w == "ldblquote") character(0x201C);
        else if (w == "rdblquote") character(0x201D);
        // An empty last paragraph has no text to carry its properties to the end.
        if (isParagraphWord(w)) lastPara_ = para;
    }

    // The words that change `ParaState`. A new one handled above must be listed here too, or an
    // empty last paragraph loses it.
    static bool isParagraphWord(const QByteArray& w) {
        static const QList<QByteArray> words = {"pard", "ql", "qc", "qr", "qj", "outlinelevel", "sb", "sa", "li", "ri", "fi"};
        return words.contains(w);
    }

    // Groups that hold something other than running text. Words such as `stylesheet` and `info`
    // come without `\*`, so the star alone would not keep style names or the author's name out of
    // the text.
    static bool isSkippedDestination(const QByteArray& w) {
        static const QList<QByteArray> words = {
            "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
            "footerf", "footnote", "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "filetbl",
            "generator", "pntext", "pntxta", "pntxtb", "listtext", "themedata", "colorschememapping",
            "latentstyles", "datastore", "nonshppict", "object", "objdata", "NeXTGraphic", "bkmkstart", "bkmkend",
            "xe", "tc", "txe", "private", "userprops", "docvar", "template", "pgdsctbl", "mmathPr"};
        return words.contains(w);
    }

    // -- content

    void plainByte(quint8 byte) {
        if (overflow_ > 0) return;
        switch (state_.destination) {
        case Destination::picture:
            // White space between the hex digits is passed over.
            if (isHex(char(byte))) pictureNibble(hexValue(char(byte)));
            return;
        case Destination::fontTable:
            if (byte == ';') fontEntryEnd();
            else fontBytes_ += char(byte);
            return;
        case Destination::colorTable:
            if (byte == ';' && colors_.size() < 4096) {
                // An entry without components is stored as an invalid colour instead of being left
                // out, so the numbers of later entries stay right. `;\red255\green0\blue0;` gives
                // an invalid entry 0 and red as entry 1.
                colors_.append(colorSet_ ? QColor(rgb_[0], rgb_[1], rgb_[2]) : QColor());
                colorSet_ = false;
            }
            return;
        case Destination::skip:
            return;
        case Destination::fieldInstruction:
        case Destination::text:
            if (skipPending_ > 0) {
                --skipPending_;
                return;
            }
            if (byte < 0x20 && byte != '\t') return;
            character(codepage_[byte]);
            return;
        }
    }

    // Every character of text ends up here, whether from a plain byte, an escape or a control
    // word, so the limits and the splitting into runs are kept in one place.
    void character(char16_t c) {
        if (skipping()) return;
        if (state_.destination == Destination::fieldInstruction) {
            if (instruction_.size() < kMaxFieldInstruction) instruction_ += QChar(c);
            return;
        }
        if (state_.destination != Destination::text) return;
        // Counts the waiting run as well, which the sink has not seen yet.
        if (sink_.length() + run_.size() >= RichTextCodec::maxTextCharacters) return;
        // The old run must leave with its own format before the new one is noted. Format words do
        // not flush by themselves, so changes with no text between them cost nothing.
        if (!(runState_ == state_.chars)) {
            flush();
            runState_ = state_.chars;
        }
        run_ += QChar(c);
        lastPara_ = state_.para;
    }

    void paragraph() {
        if (skipping() || state_.destination != Destination::text) return;
        if (sink_.length() + run_.size() >= RichTextCodec::maxTextCharacters) return;
        // The waiting text belongs to the paragraph being ended and must reach the sink before the
        // mark.
        flush();
        sink_.paragraph(state_.para);
        // The paragraph that starts now has no content; its first character, picture or paragraph
        // word fills this in again.
        lastPara_ = ParaState{};
    }

    void flushIfText() {
        if (!run_.isEmpty()) flush();
    }

    void flush() {
        if (run_.isEmpty()) return;
        // Uses the format noted when the run began, since `state_.chars` may already have moved
        // on.
        sink_.text(run_, runState_);
        run_.clear();
    }

    // "\binN": N raw bytes follow. They are taken only as far as the data goes.
    void binary(qint64 n) {
        // A negative count becomes 0, and one larger than the rest of the data stops at its end.
        n = std::clamp<qint64>(n, 0, data_.size() - pos_);
        if (state_.destination == Destination::picture && !skipping()) {
            if (sink_.wantsPictureData() && pictureBytes_.size() + n <= RichTextCodec::maxPictureBytes)
                pictureBytes_.append(data_.constData() + pos_, n);
            else if (pictureBytes_.size() + n > RichTextCodec::maxPictureBytes)
                pictureTooLarge_ = true;
            sawPictureData_ = true;
        }
        pos_ += n;
    }

    // -- pictures

    enum class PictureType { unknown, png, jpeg, other };

    // Starts a picture with nothing left over from the last one: words and hex digits up to the
    // close of this group describe it.
    void beginPicture() {
        if (skipping()) return;
        flush();
        state_.destination = Destination::picture;
        pictureDepth_ = depth_;
        pictureType_ = PictureType::unknown;
        pictureBytes_.clear();
        pictureSize_ = {};
        pictureGoal_ = {};
        pendingNibble_ = -1;
        pictureTooLarge_ = false;
        sawPictureData_ = false;
    }

    void pictureNibble(int v) {
        sawPictureData_ = true;
        if (!sink_.wantsPictureData() || pictureTooLarge_) return;
        // Two digits make a byte: the 8 of `89` waits here, then 8 * 16 + 9 gives 137.
        if (pendingNibble_ < 0) {
            pendingNibble_ = v;
            return;
        }
        if (pictureBytes_.size() >= RichTextCodec::maxPictureBytes) {
            pictureTooLarge_ = true;
            // Frees what was gathered; the flag makes the remaining digits pass by unread and
            // keeps the picture from the sink.
            pictureBytes_.clear();
            return;
        }
        pictureBytes_ += char(pendingNibble_ * 16 + v);
        pendingNibble_ = -1;
    }

    void endPicture() {
        // Metafiles, bitmaps and pictures that do not state their kind leave nothing in the
        // result.
        if (pictureType_ == PictureType::png || pictureType_ == PictureType::jpeg) {
            if (!pictureTooLarge_) {
                // The wanted size comes in twips: 2250 / 15 is 150 pixels. If either side is
                // missing, the picture's stated own size is used for both.
                QSize goal(pictureGoal_.width() > 0 ? int(std::lround(pictureGoal_.width() / kTwipsPerPixel)) : 0,
                           pictureGoal_.height() > 0 ? int(std::lround(pictureGoal_.height() / kTwipsPerPixel)) : 0);
                if (goal.width() <= 0 || goal.height() <= 0) goal = pictureSize_;
                // A picture can be the sole content of the last paragraph, so it carries the
                // paragraph's properties as a character does.
                lastPara_ = state_.para;
                // Text cannot follow a picture that lies inside a destination we skip.
                sink_.picture(pictureBytes_, goal);
            }
        }
        pictureBytes_.clear();
    }

    // -- fields: of their instructions only links are kept

    void beginField() {
        // From here on `character()` collects into `instruction_`, inner groups included, until
        // the group at `fieldDepth_` closes.
        state_.destination = Destination::fieldInstruction;
        fieldDepth_ = depth_;
        instruction_.clear();
    }

    // The link a finished field instruction names (HYPERLINK "target"), or -1.
    int endField() {
        const QString instruction = instruction_.trimmed();
        instruction_.clear();
        if (!instruction.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) || links_.size() >= kMaxLinks)
            return -1;
        QString target;
        const qsizetype open = instruction.indexOf(u'"');
        if (open >= 0) {
            const qsizetype close = instruction.indexOf(u'"', open + 1);
            // In `HYPERLINK "a b"` the quotes stand at 10 and 14, so the three characters from 11
            // are taken. Without a closing quote the target runs to the end.
            target = instruction.mid(open + 1, close < 0 ? -1 : close - open - 1);
        } else {
            // Unquoted: skips the nine letters of HYPERLINK and takes what comes up to the next
            // space.
            target = instruction.mid(9).trimmed().section(u' ', 0, 0);
        }
        if (target.isEmpty()) return -1;
        links_.append(target);
        return int(links_.size() - 1);
    }

    // -- tables

    void fontEntryEnd() {
        // Called both at a semicolon and at the close of a group, so it must do nothing when no
        // name has been gathered.
        if (currentFont_ >= 0 && !fontBytes_.isEmpty()) {
            QString name = QString::fromLatin1(fontBytes_).trimmed();
            if (!name.isEmpty() && fonts_.size() < 4096) fonts_.insert(currentFont_, name);
        }
        fontBytes_.clear();
    }

public:
    // The document sink looks up fonts, colours and links at the moment a run is handed over, so a
    // table must stand ahead of the text that uses it.
    const QHash<int, QString>& fonts() const { return fonts_; }
    // The paragraph properties of the text after the last paragraph mark.
    const ParaState& lastPara() const { return lastPara_; }
    const QList<QColor>& colors() const { return colors_; }
    const QStringList& links() const { return links_; }

private:
    void setCodepage(int cp) { codepage_ = codepageTable(cp); }

    // Byte to character of an ANSI code page; Latin-1 where the system knows no such page.
    // Built once per page: every tab searched in the library is read anew.
    static std::array<char16_t, 256> codepageTable(int cp) {
        static QMutex mutex;
        static QHash<int, std::array<char16_t, 256>> tables;
        // The tables are shared by all parsers, which may run on different threads. The result is
        // returned as a copy, so nothing points into the hash once the lock is gone.
        const QMutexLocker lock(&mutex);
        auto it = tables.constFind(cp);
        if (it != tables.cend()) return *it;
        std::array<char16_t, 256> table{};
        for (int i = 0; i < 256; ++i) table[i] = char16_t(i);
        const QByteArray name = cp == 10000 ? QByteArray("macintosh") : "windows-" + QByteArray::number(cp);
        if (QStringDecoder(name.constData()).isValid()) {
            for (int i = 0x80; i < 256; ++i) {
                const char b = char(i);
                // A fresh decoder for each byte, so no state from one byte colours the next. A
                // byte that does not give exactly one UTF-16 unit keeps its Latin-1 value.
                QStringDecoder one(name.constData());
                const QString s = one(QByteArrayView(&b, 1));
                if (s.size() == 1) table[i] = s[0].unicode();
            }
        }
        // The page number comes from the document, so the number of kept tables is bounded; a page
        // beyond that is still built, just each time anew.
        if (tables.size() < 64) tables.insert(cp, table);
        return table;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    // Setting bit 0x20 lowers a letter, so `A` and `a` both give 10. Expects a character that
    // `isHex` accepts.
    static int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

    const QByteArray& data_;
    Sink& sink_;
    const bool pictureWanted_;
    qsizetype pos_ = 0;
    int depth_ = 0;
    // Open groups beyond the depth limit. While it is above 0 no content is kept.
    int overflow_ = 0;
    bool finished_ = false;
    bool pendingStar_ = false;
    int skipPending_ = 0;
    GroupState state_;
    std::vector<GroupState> stack_;
    // Text not yet handed to the sink, all of it in the format `runState_`.
    QString run_;
    CharState runState_;
    // What the last paragraph needs at the end of the data. `state_.para` cannot serve there,
    // since closing the outermost group has put the defaults back.
    ParaState lastPara_;
    QStringList links_;
    QString instruction_;
    int fieldDepth_ = -1;
    std::array<char16_t, 256> codepage_{};

    QHash<int, QString> fonts_;
    int currentFont_ = -1;
    QByteArray fontBytes_;
    QList<QColor> colors_;
    std::array<int, 3> rgb_{};
    bool colorSet_ = false;

    PictureType pictureType_ = PictureType::unknown;
    QByteArray pictureBytes_;
    QSize pictureSize_;
    QSize pictureGoal_;
    // The first digit of a half-read byte, or -1 when none waits.
    int pendingNibble_ = -1;
    int pictureDepth_ = -1;
    bool pictureTooLarge_ = false;
    bool sawPictureData_ = false;
};

// Collects the text alone, with a newline for each paragraph mark. It declines picture data, which
// lets the parser jump over the hex.
class PlainSink : public Sink {
public:
    void text(const QString& run, const CharState&) override { out += run; }
    void paragraph(const ParaState&) override { out += u'\n'; }
    void picture(const QByteArray&, QSize) override { out += QChar(kPicture); }
    bool wantsPictureData() const override { return false; }
    qsizetype length() const override { return out.size(); }
    QString out;
};

// Builds the document through a cursor that stays at its end. The parser needs the sink to be
// constructed, so the link back to it is set afterwards, before `run()`.
class DocumentSink : public Sink {
public:
    explicit DocumentSink(QTextDocument& doc) : doc_(doc), cursor_(&doc) {}
    void setParser(const Parser* parser) { parser_ = parser; }

    void text(const QString& run, const CharState& s) override {
        // Starts from an empty format, so what the file does not state stays unset and follows the
        // document's defaults.
        QTextCharFormat f;
        // An exact weight wins over plain bold, which is written beside it for other readers.
        if (s.weight > 0) f.setFontWeight(s.weight);
        else if (s.bold) f.setFontWeight(QFont::Bold);
        if (s.italic) f.setFontItalic(true);
        if (s.underline) f.setFontUnderline(true);
        if (s.strike) f.setFontStrikeOut(true);
        // Pixels win over points. `halfPoints` of 24 is 12 points.
        if (s.pixels > 0) f.setProperty(QTextFormat::FontPixelSize, s.pixels);
        else if (s.halfPoints > 0) f.setFontPointSize(s.halfPoints / 2.0);
        if (s.sizeAdjust != 0) f.setProperty(QTextFormat::FontSizeAdjustment, s.sizeAdjust);
        if (s.script == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (s.script == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // Entry 0 means no colour of its own, and a number outside the table or an invalid entry
        // is treated the same way.
        if (s.background > 0 && s.background < parser_->colors().size() && parser_->colors()[s.background].isValid())
            f.setBackground(parser_->colors()[s.background]);
        if (s.link >= 0 && s.link < parser_->links().size()) {
            f.setAnchor(true);
            f.setAnchorHref(parser_->links()[s.link]);
        }
        if (s.font >= 0) {
            // A font number missing from the table leaves the document's own font.
            auto it = parser_->fonts().constFind(s.font);
            if (it != parser_->fonts().cend()) f.setFontFamilies({*it});
        }
        if (s.color > 0 && s.color < parser_->colors().size() && parser_->colors()[s.color].isValid())
            f.setForeground(parser_->colors()[s.color]);
        cursor_.insertText(run, f);
        length_ += run.size();
    }
    void paragraph(const ParaState& para) override {
        // Before the new block is inserted, while the cursor is still in the paragraph the
        // properties belong to.
        applyBlock(para);
        cursor_.insertBlock();
        ++length_;
    }
    void picture(const QByteArray& data, QSize goal) override {
        QImage image;
        // Data that does not decode leaves no picture and adds nothing to the length.
        if (!image.loadFromData(data)) return;
        // Shared by all documents, so two pictures do not get the same resource name, even when
        // documents are read on several threads.
        static std::atomic<quint64> counter{0};
        const QString name = QStringLiteral("wendlow-picture:%1").arg(++counter);
        // The image is stored under the name its format carries; `pngOf` finds it by that name
        // when the document is written.
        doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        const QSize shown = goal.isValid() && !goal.isEmpty() ? goal : image.size();
        f.setWidth(shown.width());
        f.setHeight(shown.height());
        cursor_.insertImage(f);
        ++length_;
    }
    bool wantsPictureData() const override { return true; }
    qsizetype length() const override { return length_; }
    // To be called once after parsing, because the last paragraph has no mark of its own to apply
    // its properties.
    void finish(const ParaState& para) { applyBlock(para); }

private:
    // The block gets exactly what the paragraph says: nothing carries over from the block
    // before it, which a new block copies.
    void applyBlock(const ParaState& para) {
        QTextBlockFormat bf;
        if (para.alignment != Qt::AlignLeft) bf.setAlignment(para.alignment);
        if (para.heading > 0) bf.setHeadingLevel(para.heading);
        if (para.before) bf.setTopMargin(para.before / kTwipsPerPixel);
        if (para.after) bf.setBottomMargin(para.after / kTwipsPerPixel);
        if (para.left) bf.setLeftMargin(para.left / kTwipsPerPixel);
        if (para.right) bf.setRightMargin(para.right / kTwipsPerPixel);
        if (para.firstIndent) bf.setTextIndent(para.firstIndent / kTwipsPerPixel);
        cursor_.setBlockFormat(bf);
    }

    QTextDocument& doc_;
    QTextCursor cursor_;
    const Parser* parser_ = nullptr;
    qsizetype length_ = 0;
};

}  // namespace

// Checks the opening alone, after leading blanks and line ends; it says nothing about whether the
// rest is well formed.
bool RichTextCodec::looksLikeRtf(const QByteArray& data) {
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t')) ++i;
    return data.mid(i, 5) == "{\\rtf";
}

QByteArray RichTextCodec::write(const QTextDocument& document) {
    QStringList fonts;
    QList<QColor> colors;
    auto fontIndex = [&](const QString& family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts.append(family);
            i = fonts.size() - 1;
        }
        return i;
    };
    auto colorIndex = [&](const QColor& c) {
        // Brought to RGB first, so a colour given in another model shares the entry of its RGB
        // equal.
        const QColor rgb = c.toRgb();
        qsizetype i = colors.indexOf(rgb);
        if (i < 0) {
            colors.append(rgb);
            i = colors.size() - 1;
        }
        return i + 1;  // entry 0 is the text colour
    };
    const QString defaultFamily = document.defaultFont().family();
    // Font 0 is the one `\deff0` names, so the default family must be entered before the body asks
    // for others.
    fontIndex(defaultFamily.isEmpty() ? QStringLiteral("Helvetica") : defaultFamily);

    QByteArray body;
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The mark stands between blocks and not after the last: three blocks give two marks, and
        // reading them gives three blocks again.
        if (!firstBlock) body += "\\par\n";
        firstBlock = false;
        // RTF carries paragraph properties on to the next paragraph, so each block starts from the
        // defaults and states what differs.
        body += "\\pard";
        const QTextBlockFormat bf = block.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) body += "\\qc";
        else if (a & Qt::AlignRight) body += "\\qr";
        else if (a & Qt::AlignJustify) body += "\\qj";
        // Heading 1 is written as level 0, and headings above 9 are held at level 8.
        if (bf.headingLevel() > 0) body += "\\outlinelevel" + QByteArray::number(std::min(bf.headingLevel(), 9) - 1);
        const std::pair<QTextFormat::Property, const char*> spacing[] = {
            {QTextFormat::BlockTopMargin, "\\sb"},   {QTextFormat::BlockBottomMargin, "\\sa"},
            {QTextFormat::BlockLeftMargin, "\\li"},  {QTextFormat::BlockRightMargin, "\\ri"},
            {QTextFormat::TextIndent, "\\fi"}};
        // Lengths are written when they are not 0 after rounding: a margin of 10 pixels becomes
        // 150 twips.
        for (const auto& [property, word] : spacing)
            if (const qint64 twips = std::llround(bf.doubleProperty(property) * kTwipsPerPixel); twips != 0)
                body += word + QByteArray::number(twips);
        // Ends the last control word, so a block that begins with a letter or digit does not run
        // into it. The reader swallows it.
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat image = f.toImageFormat();
                // Equal pictures side by side share one fragment, with one character for each of
                // them.
                for (qsizetype n = 0; n < fragment.length(); ++n) {
                    QSize shown;
                    const QByteArray png = pngOf(document, image, &shown);
                    // A picture that cannot be encoded is left out and the text around it stays.
                    if (png.isEmpty()) continue;
                    body += "{\\pict\\pngblip\\picw" + QByteArray::number(shown.width()) + "\\pich" +
                            QByteArray::number(shown.height()) + "\\picwgoal" +
                            QByteArray::number(qint64(shown.width() * kTwipsPerPixel)) + "\\pichgoal" +
                            QByteArray::number(qint64(shown.height() * kTwipsPerPixel)) + "\n";
                    const QByteArray hex = png.toHex();
                    // Breaks the hex into lines of 128 digits, or 64 bytes; the reader passes over
                    // line ends.
                    for (qsizetype i = 0; i < hex.size(); i += 128) {
                        body += hex.mid(i, 128);
                        body += '\n';
                    }
                    body += '}';
                }
                continue;
            }
            // A link is a field whose result is the linked text.
            const QString href = f.anchorHref();
            if (!href.isEmpty()) {
                body += "{\\field{\\*\\fldinst{HYPERLINK \"";
                // A quote would end the target early, so it goes in percent-encoded.
                appendEscaped(body, QString(href).replace(u'"', QLatin1String("%22")));
                body += "\"}}{\\fldrslt ";
            }
            // A group for each fragment: its format ends with the brace and need not be switched
            // off.
            body += '{';
            const qsizetype start = body.size();
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty() && !families.first().isEmpty())
                body += "\\f" + QByteArray::number(fontIndex(families.first()));
            if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0) {
                const int pixels = f.intProperty(QTextFormat::FontPixelSize);
                // 16 pixels are written as `\fs24\wlpx16`: other readers use the 12 points, this
                // one the pixels.
                body += "\\fs" + QByteArray::number(qint64(std::lround(pixels * kHalfPointsPerPixel))) + "\\wlpx" +
                        QByteArray::number(pixels);
            } else if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) {
                body += "\\fs" + QByteArray::number(qint64(std::lround(f.fontPointSize() * 2)));
            }
            if (const int adjust = f.intProperty(QTextFormat::FontSizeAdjustment); adjust != 0)
                body += "\\wlfsadj" + QByteArray::number(adjust);
            const int weight = f.fontWeight();
            if (weight >= QFont::DemiBold) body += "\\b";
            // Normal and bold are already told by `\b` or its absence. A weight of 600 gives
            // `\b\wlfw600`, so other readers still show it bold.
            if (f.hasProperty(QTextFormat::FontWeight) && weight != QFont::Normal && weight != QFont::Bold)
                body += "\\wlfw" + QByteArray::number(weight);
            if (f.fontItalic()) body += "\\i";
            if (f.fontUnderline()) body += "\\ul";
            if (f.fontStrikeOut()) body += "\\strike";
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) body += "\\super";
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) body += "\\sub";
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                body += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
            if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
                body += "\\cb" + QByteArray::number(colorIndex(f.background().color()));
            // The space is written when there is a control word for it to end; after a bare brace
            // it would be read as text.
            if (body.size() > start) body += ' ';
            appendEscaped(body, fragment.text());
            body += '}';
            // Closes the result group and the field around it.
            if (!href.isEmpty()) body += "}}";
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        // A semicolon ends an entry of the font table, so it cannot stay inside a name.
        appendEscaped(out, QString(fonts[i]).remove(u';'));
        out += ";}";
    }
    // The leading semicolon is the empty entry 0, which is why the numbers from `colorIndex` start
    // at 1.
    out += "}\n{\\colortbl;";
    for (const QColor& c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\n";
    out += body;
    out += "}";
    return out;
}

// Replaces the document's content. Empty data counts as an empty document; for data that is not
// RTF it returns false and leaves the document as it was, since the check comes before the
// clearing.
bool RichTextCodec::read(const QByteArray& data, QTextDocument& document) {
    if (data.isEmpty()) {
        document.clear();
        return true;
    }
    if (!looksLikeRtf(data)) return false;
    document.clear();
    DocumentSink sink(document);
    Parser parser(data, sink);
    sink.setParser(&parser);
    parser.run();
    sink.finish(parser.lastPara());
    return true;
}

// Runs the same parser as `read`, so escapes, skipped groups and limits apply alike. Nothing is
// returned for data that is not RTF, an empty string for empty data.
std::optional<QString> RichTextCodec::plainText(const QByteArray& data) {
    if (data.isEmpty()) return QString();
    if (!looksLikeRtf(data)) return std::nullopt;
    PlainSink sink;
    Parser parser(data, sink);
    parser.run();
    return sink.out;
}

}  // namespace wendlow
