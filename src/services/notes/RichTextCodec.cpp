#include "services/notes/RichTextCodec.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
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

namespace wendlow {

namespace {

constexpr char16_t kPicture = 0xFFFC;
// Pictures are sized in twips; 15 twips make one pixel of the text layout.
constexpr double kTwipsPerPixel = 15.0;

// ---------------------------------------------------------------- writer

void appendEscaped(QByteArray& out, QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n' || u == '\r' || u == 0x0B) {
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

QByteArray pngOf(const QTextDocument& document, const QTextImageFormat& format, QSize* shown) {
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.typeId() == QMetaType::QImage) image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap) image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray) image.loadFromData(resource.toByteArray());
    if (image.isNull()) return {};
    double w = format.width() > 0 ? format.width() : 0;
    double h = format.height() > 0 ? format.height() : 0;
    if (w <= 0 && h <= 0) {
        w = image.width();
        h = image.height();
    } else if (w <= 0) {
        w = h * image.width() / std::max(1, image.height());
    } else if (h <= 0) {
        h = w * image.height() / std::max(1, image.width());
    }
    const QSize size(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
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
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;      // -1: the document's own font
    int halfPoints = 0; // 0: the document's own size
    int color = 0;      // 0: the text colour
    int ucSkip = 1;
    bool operator==(const CharState&) const = default;
};

enum class Destination { text, skip, fontTable, colorTable, picture };

struct GroupState {
    CharState chars;
    Destination destination = Destination::text;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Where the reader puts what it finds: plain text, or a text document.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void text(const QString& run, const CharState& state) = 0;
    virtual void paragraph(Qt::Alignment alignment) = 0;
    virtual void picture(const QByteArray& data, QSize goal) = 0;
    virtual bool wantsPictureData() const = 0;
    virtual qsizetype length() const = 0;
};

class Parser {
public:
    Parser(const QByteArray& data, Sink& sink) : data_(data), sink_(sink) { setCodepage(1252); }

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
                ++pos_;
            } else {
                ++pos_;
                plainByte(quint8(c));
            }
        }
        flush();
    }

private:
    // -- groups

    void openGroup() {
        if (depth_ >= RichTextCodec::maxGroupDepth) {
            // Too deep to be ours: count the braces but keep no state and no content.
            ++overflow_;
            return;
        }
        flushIfText();
        stack_.push_back(state_);
        ++depth_;
        pendingStar_ = false;
        skipPending_ = 0;
    }

    void closeGroup() {
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (depth_ == 0) return;
        flushIfText();
        if (state_.destination == Destination::picture && depth_ == pictureDepth_) endPicture();
        if (state_.destination == Destination::fontTable) fontEntryEnd();
        state_ = stack_.back();
        stack_.pop_back();
        --depth_;
        skipPending_ = 0;
        if (depth_ == 0) finished_ = true;  // the end of the document's own group
    }

    bool skipping() const { return overflow_ > 0 || state_.destination == Destination::skip; }

    // -- control words

    void controlWord() {
        if (pos_ >= data_.size()) return;
        const char c = data_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < data_.size() && isLetter(data_[pos_]) && pos_ - start < 32) ++pos_;
        const QByteArray word = data_.mid(start, pos_ - start);
        while (pos_ < data_.size() && isLetter(data_[pos_])) ++pos_;  // an overlong word is cut
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (pos_ < data_.size() && data_[pos_] == '-' && pos_ + 1 < data_.size() && isDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < data_.size() && isDigit(data_[pos_])) {
            if (digits < 10) param = param * 10 + (data_[pos_] - '0');
            ++digits;
            ++pos_;
            hasParam = true;
        }
        if (negative) param = -param;
        if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
        if (overflow_ > 0) return;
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
            const int byte = hexValue(data_[pos_]) * 16 + hexValue(data_[pos_ + 1]);
            pos_ += 2;
            if (skipPending_ > 0) {
                --skipPending_;
                return;
            }
            if (state_.destination == Destination::fontTable) fontBytes_ += char(byte);
            else if (!skipping() && state_.destination == Destination::text) character(codepage_[byte]);
            return;
        }
        case '*':
            pendingStar_ = true;
            return;
        case '~':
            character(0x00A0);
            break;
        case '_':
            character(0x2011);
            break;
        case '-':
            break;
        case '\r': case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    void handleWord(const QByteArray& w, bool hasParam, int p) {
        // A destination marked ignorable that we do not know is skipped whole.
        if (pendingStar_) {
            pendingStar_ = false;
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
        if (isSkippedDestination(w)) { state_.destination = Destination::skip; return; }
        if (skipping()) return;

        if (state_.destination == Destination::colorTable) {
            int* component = w == "red" ? &rgb_[0] : w == "green" ? &rgb_[1] : w == "blue" ? &rgb_[2] : nullptr;
            if (component) {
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
            if (w == "f" && hasParam) currentFont_ = p;
            return;
        }

        CharState& s = state_.chars;
        const bool on = !hasParam || p != 0;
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
        else if (w == "cf" && hasParam) s.color = std::max(0, p);
        else if (w == "uc" && hasParam) s.ucSkip = std::clamp(p, 0, 10);
        else if (w == "plain") {
            const int uc = s.ucSkip;
            s = CharState{};
            s.ucSkip = uc;
        }
        else if (w == "pard") state_.alignment = Qt::AlignLeft;
        else if (w == "ql") state_.alignment = Qt::AlignLeft;
        else if (w == "qc") state_.alignment = Qt::AlignHCenter;
        else if (w == "qr") state_.alignment = Qt::AlignRight;
        else if (w == "qj") state_.alignment = Qt::AlignJustify;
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
    }

    static bool isSkippedDestination(const QByteArray& w) {
        static const QList<QByteArray> words = {
            "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
            "footerf", "footnote", "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "filetbl",
            "generator", "pntext", "pntxta", "pntxtb", "listtext", "fldinst", "themedata", "colorschememapping",
            "latentstyles", "datastore", "nonshppict", "object", "objdata", "NeXTGraphic", "bkmkstart", "bkmkend",
            "xe", "tc", "txe", "private", "userprops", "docvar", "template", "pgdsctbl", "mmathPr"};
        return words.contains(w);
    }

    // -- content

    void plainByte(quint8 byte) {
        if (overflow_ > 0) return;
        switch (state_.destination) {
        case Destination::picture:
            if (isHex(char(byte))) pictureNibble(hexValue(char(byte)));
            return;
        case Destination::fontTable:
            if (byte == ';') fontEntryEnd();
            else fontBytes_ += char(byte);
            return;
        case Destination::colorTable:
            if (byte == ';' && colors_.size() < 4096) {
                colors_.append(colorSet_ ? QColor(rgb_[0], rgb_[1], rgb_[2]) : QColor());
                colorSet_ = false;
            }
            return;
        case Destination::skip:
            return;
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

    void character(char16_t c) {
        if (skipping() || state_.destination != Destination::text) return;
        if (sink_.length() + run_.size() >= RichTextCodec::maxTextCharacters) return;
        if (!(runState_ == state_.chars)) {
            flush();
            runState_ = state_.chars;
        }
        run_ += QChar(c);
        textAlignment_ = state_.alignment;
    }

    void paragraph() {
        if (skipping() || state_.destination != Destination::text) return;
        if (sink_.length() + run_.size() >= RichTextCodec::maxTextCharacters) return;
        flush();
        sink_.paragraph(state_.alignment);
        textAlignment_ = Qt::AlignLeft;
    }

    void flushIfText() {
        if (!run_.isEmpty()) flush();
    }

    void flush() {
        if (run_.isEmpty()) return;
        sink_.text(run_, runState_);
        run_.clear();
    }

    // "\binN": N raw bytes follow. They are taken only as far as the data goes.
    void binary(qint64 n) {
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
        if (pendingNibble_ < 0) {
            pendingNibble_ = v;
            return;
        }
        if (pictureBytes_.size() >= RichTextCodec::maxPictureBytes) {
            pictureTooLarge_ = true;
            pictureBytes_.clear();
            return;
        }
        pictureBytes_ += char(pendingNibble_ * 16 + v);
        pendingNibble_ = -1;
    }

    void endPicture() {
        if (pictureType_ == PictureType::png || pictureType_ == PictureType::jpeg) {
            if (!pictureTooLarge_) {
                QSize goal(pictureGoal_.width() > 0 ? int(std::lround(pictureGoal_.width() / kTwipsPerPixel)) : 0,
                           pictureGoal_.height() > 0 ? int(std::lround(pictureGoal_.height() / kTwipsPerPixel)) : 0);
                if (goal.width() <= 0 || goal.height() <= 0) goal = pictureSize_;
                textAlignment_ = state_.alignment;
                // Text cannot follow a picture that lies inside a destination we skip.
                sink_.picture(pictureBytes_, goal);
            }
        }
        pictureBytes_.clear();
    }

    // -- tables

    void fontEntryEnd() {
        if (currentFont_ >= 0 && !fontBytes_.isEmpty()) {
            QString name = QString::fromLatin1(fontBytes_).trimmed();
            if (!name.isEmpty() && fonts_.size() < 4096) fonts_.insert(currentFont_, name);
        }
        fontBytes_.clear();
    }

public:
    const QHash<int, QString>& fonts() const { return fonts_; }
    Qt::Alignment lastAlignment() const { return textAlignment_; }
    const QList<QColor>& colors() const { return colors_; }

private:
    void setCodepage(int cp) {
        for (int i = 0; i < 256; ++i) codepage_[i] = char16_t(i);
        QByteArray name = cp == 10000 ? QByteArray("macintosh") : "windows-" + QByteArray::number(cp);
        QStringDecoder decoder(name.constData());
        if (!decoder.isValid()) return;
        for (int i = 0x80; i < 256; ++i) {
            const char b = char(i);
            QStringDecoder one(name.constData());
            const QString s = one(QByteArrayView(&b, 1));
            if (s.size() == 1) codepage_[i] = s[0].unicode();
        }
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

    const QByteArray& data_;
    Sink& sink_;
    qsizetype pos_ = 0;
    int depth_ = 0;
    int overflow_ = 0;
    bool finished_ = false;
    bool pendingStar_ = false;
    int skipPending_ = 0;
    GroupState state_;
    std::vector<GroupState> stack_;
    QString run_;
    CharState runState_;
    Qt::Alignment textAlignment_ = Qt::AlignLeft;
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
    int pendingNibble_ = -1;
    int pictureDepth_ = -1;
    bool pictureTooLarge_ = false;
    bool sawPictureData_ = false;
};

class PlainSink : public Sink {
public:
    void text(const QString& run, const CharState&) override { out += run; }
    void paragraph(Qt::Alignment) override { out += u'\n'; }
    void picture(const QByteArray&, QSize) override { out += QChar(kPicture); }
    bool wantsPictureData() const override { return false; }
    qsizetype length() const override { return out.size(); }
    QString out;
};

class DocumentSink : public Sink {
public:
    explicit DocumentSink(QTextDocument& doc) : doc_(doc), cursor_(&doc) {}
    void setParser(const Parser* parser) { parser_ = parser; }

    void text(const QString& run, const CharState& s) override {
        QTextCharFormat f;
        if (s.bold) f.setFontWeight(QFont::Bold);
        if (s.italic) f.setFontItalic(true);
        if (s.underline) f.setFontUnderline(true);
        if (s.strike) f.setFontStrikeOut(true);
        if (s.halfPoints > 0) f.setFontPointSize(s.halfPoints / 2.0);
        if (s.font >= 0) {
            auto it = parser_->fonts().constFind(s.font);
            if (it != parser_->fonts().cend()) f.setFontFamilies({*it});
        }
        if (s.color > 0 && s.color < parser_->colors().size() && parser_->colors()[s.color].isValid())
            f.setForeground(parser_->colors()[s.color]);
        cursor_.insertText(run, f);
        length_ += run.size();
    }
    void paragraph(Qt::Alignment alignment) override {
        alignment_ = alignment;
        applyAlignment();
        cursor_.insertBlock();
        ++length_;
    }
    void picture(const QByteArray& data, QSize goal) override {
        QImage image;
        if (!image.loadFromData(data)) return;
        static std::atomic<quint64> counter{0};
        const QString name = QStringLiteral("wendlow-picture:%1").arg(++counter);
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
    void finish(Qt::Alignment alignment) {
        alignment_ = alignment;
        applyAlignment();
    }

private:
    void applyAlignment() {
        if (alignment_ == Qt::AlignLeft) return;
        QTextBlockFormat bf = cursor_.blockFormat();
        bf.setAlignment(alignment_);
        cursor_.setBlockFormat(bf);
    }

    QTextDocument& doc_;
    QTextCursor cursor_;
    const Parser* parser_ = nullptr;
    qsizetype length_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

}  // namespace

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
        const QColor rgb = c.toRgb();
        qsizetype i = colors.indexOf(rgb);
        if (i < 0) {
            colors.append(rgb);
            i = colors.size() - 1;
        }
        return i + 1;  // entry 0 is the text colour
    };
    const QString defaultFamily = document.defaultFont().family();
    fontIndex(defaultFamily.isEmpty() ? QStringLiteral("Helvetica") : defaultFamily);

    QByteArray body;
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock) body += "\\par\n";
        firstBlock = false;
        body += "\\pard";
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) body += "\\qc";
        else if (a & Qt::AlignRight) body += "\\qr";
        else if (a & Qt::AlignJustify) body += "\\qj";
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat image = f.toImageFormat();
                for (qsizetype n = 0; n < fragment.length(); ++n) {
                    QSize shown;
                    const QByteArray png = pngOf(document, image, &shown);
                    if (png.isEmpty()) continue;
                    body += "{\\pict\\pngblip\\picw" + QByteArray::number(shown.width()) + "\\pich" +
                            QByteArray::number(shown.height()) + "\\picwgoal" +
                            QByteArray::number(qint64(shown.width() * kTwipsPerPixel)) + "\\pichgoal" +
                            QByteArray::number(qint64(shown.height() * kTwipsPerPixel)) + "\n";
                    const QByteArray hex = png.toHex();
                    for (qsizetype i = 0; i < hex.size(); i += 128) {
                        body += hex.mid(i, 128);
                        body += '\n';
                    }
                    body += '}';
                }
                continue;
            }
            body += '{';
            const qsizetype start = body.size();
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty() && !families.first().isEmpty())
                body += "\\f" + QByteArray::number(fontIndex(families.first()));
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
                body += "\\fs" + QByteArray::number(qint64(std::lround(f.fontPointSize() * 2)));
            if (f.fontWeight() >= QFont::DemiBold) body += "\\b";
            if (f.fontItalic()) body += "\\i";
            if (f.fontUnderline()) body += "\\ul";
            if (f.fontStrikeOut()) body += "\\strike";
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                body += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
            if (body.size() > start) body += ' ';
            appendEscaped(body, fragment.text());
            body += '}';
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        appendEscaped(out, QString(fonts[i]).remove(u';'));
        out += ";}";
    }
    out += "}\n{\\colortbl;";
    for (const QColor& c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\n";
    out += body;
    out += "}";
    return out;
}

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
    sink.finish(parser.lastAlignment());
    return true;
}

std::optional<QString> RichTextCodec::plainText(const QByteArray& data) {
    if (data.isEmpty()) return QString();
    if (!looksLikeRtf(data)) return std::nullopt;
    PlainSink sink;
    Parser parser(data, sink);
    parser.run();
    return sink.out;
}

}  // namespace wendlow
