#include "TestXSession.h"

#include "TestPaths.h"
#include "support/CpuHog.h"

#include <QProcess>
#include <QTemporaryFile>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace wendlow::test {
namespace WENDLOW_UNIT {

xcb_atom_t internAtom(xcb_connection_t* c, const QByteArray& name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_NONE;
    free(r);
    return atom;
}

// A clipboard owner of its own that answers as badly as real ones can: on a thread with its
// own connection, ended by its destructor.
class StrangeOwner {
public:
    enum class Kind {
        silent,     // takes the clipboard and never answers
        late,       // lists its targets at once, but answers each request for data only when
                    // the next request comes (so every answer is late and answers another)
        refusing,   // lists text, HTML and a picture, then refuses each of them
        badTargets, // answers its target list with text of an odd length
        incremental,        // sends its text in parts, as large selections are sent
        stalledIncremental, // announces its text in parts, then sends none
    };
    // What the incremental owners send: 1 MB of lines, in 64 KB parts.
    static QByteArray incrementalText() {
        return QByteArray("a line of text sent in parts 0123456789\n").repeated(25600).chopped(1);
    }

    StrangeOwner(const QString& display, Kind kind) : kind_(kind) {
        c_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = internAtom(c_, "CLIPBOARD");
        targets_ = internAtom(c_, "TARGETS");
        utf8_ = internAtom(c_, "UTF8_STRING");
        html_ = internAtom(c_, "text/html");
        png_ = internAtom(c_, "image/png");
        incr_ = internAtom(c_, "INCR");
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        if (::pipe(stop_) != 0) return;
        thread_ = std::thread([this] { serve(); });
    }
    ~StrangeOwner() {
        if (thread_.joinable()) {
            [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
            thread_.join();
        }
        for (int fd : stop_)
            if (fd >= 0) ::close(fd);
        xcb_disconnect(c_);
    }

private:
    void serve() {
        for (;;) {
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents) return;
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    handle(*reinterpret_cast<xcb_selection_request_event_t*>(e));
                else if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                    sendPart(*reinterpret_cast<xcb_property_notify_event_t*>(e));
                free(e);
            }
            if (xcb_connection_has_error(c_)) return;
        }
    }

    void handle(const xcb_selection_request_event_t& request) {
        if (kind_ == Kind::silent) return;
        if (request.target == targets_) {
            if (kind_ == Kind::badTargets) {
                static const char odd[] = "not a list of atoms";
                return answer(request, XCB_ATOM_STRING, 8, sizeof odd - 2, odd);
            }
            const xcb_atom_t offered[] = {targets_, utf8_, html_, png_};
            const bool textOnly = kind_ == Kind::incremental || kind_ == Kind::stalledIncremental;
            return answer(request, XCB_ATOM_ATOM, 32, textOnly ? 2 : 4, offered);
        }
        if (kind_ == Kind::refusing) return answer(request, XCB_NONE, 8, 0, nullptr);
        if (kind_ == Kind::incremental || kind_ == Kind::stalledIncremental) {
            // The requestor deleting the property asks for the next part.
            const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            if (kind_ == Kind::incremental) xcb_change_window_attributes(c_, request.requestor, XCB_CW_EVENT_MASK, &mask);
            transfer_ = Transfer{request.requestor, request.property ? request.property : request.target, request.target, 0};
            const quint32 size = quint32(incrementalText().size());
            return answer(request, incr_, 32, 1, &size);
        }
        // Late: the request before this one is answered now, with what it asked for.
        if (held_) {
            static const char text[] = "late words";
            static const char html[] = "<b>late</b> html";
            const bool wantsHtml = held_->target == html_;
            answer(*held_, held_->target, 8, wantsHtml ? sizeof html - 1 : sizeof text - 1, wantsHtml ? html : text);
        }
        held_ = request;
    }

    void sendPart(const xcb_property_notify_event_t& event) {
        if (!transfer_ || event.window != transfer_->requestor || event.atom != transfer_->property ||
            event.state != XCB_PROPERTY_DELETE)
            return;
        static const QByteArray text = incrementalText();
        const qsizetype part = std::min<qsizetype>(64 * 1024, text.size() - transfer_->sent);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, transfer_->requestor, transfer_->property, transfer_->type, 8,
                            uint32_t(part), text.constData() + transfer_->sent);
        transfer_->sent += part;
        // The empty part that ends it has been written.
        if (part == 0) transfer_.reset();
        xcb_flush(c_);
    }

    void answer(const xcb_selection_request_event_t& request, xcb_atom_t type, uint8_t format, uint32_t length,
                const void* data) {
        xcb_atom_t property = request.property ? request.property : request.target;
        if (type == XCB_NONE) property = XCB_NONE;
        else xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, type, format, length, data);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c_);
    }

    Kind kind_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, utf8_ = 0, html_ = 0, png_ = 0, incr_ = 0;
    std::optional<xcb_selection_request_event_t> held_;
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property, type;
        qsizetype sent;
    };
    std::optional<Transfer> transfer_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

// What a paste from a strange owner gives (none: whatever its answers come to).
struct StrangeCase {
    StrangeOwner::Kind kind;
    std::optional<QString> pasted;
};

// Ctrl+V in a note's text view, on Qt's own X11 platform, against clipboard owners that offer
// unusual targets, nothing, a great deal, late answers or none, while every core is busy:
// the view never crashes, pastes what it can read, and answers the next paste.
class X11NoteTextViewPasteTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xclip").isEmpty())
            GTEST_SKIP() << "Xvfb or xclip missing";
        QString error;
        session_ = TestXSession::start(&error, false);
        ASSERT_TRUE(session_) << error.toStdString();
        c_ = xcb_connect(session_->display().toLocal8Bit().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        clipboard_ = internAtom(c_, "CLIPBOARD");
        free(xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 5, 0), nullptr));
        // The same changes the probe's Qt takes in, so the two can be counted alike.
        xcb_xfixes_select_selection_input(c_, root_, clipboard_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c_);
        QProcessEnvironment env = session_->environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        probe_.setProcessEnvironment(env);
        probe_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe_.start(WENDLOW_PASTE_PROBE, {});
        ASSERT_TRUE(probe_.waitForStarted(10000));
        ASSERT_EQ(nextLine(), "ready");
        hog_ = std::make_unique<CpuHog>();
    }

    void TearDown() override {
        hog_.reset();
        stopOwner();
        if (probe_.state() != QProcess::NotRunning) {
            probe_.closeWriteChannel();
            if (!probe_.waitForFinished(10000)) probe_.kill();
            probe_.waitForFinished(5000);
        }
        if (c_) xcb_disconnect(c_);
    }

    // The probe's next line; empty after `timeoutMs` without one or once it has ended.
    QString nextLine(int timeoutMs = 60000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!probe_.canReadLine() && !deadline.hasExpired() && probe_.state() == QProcess::Running)
            probe_.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
        return QString::fromUtf8(probe_.readLine()).trimmed();
    }

    // Presses Ctrl+V in the view; what it then holds, or nothing when the probe did not answer.
    // The press waits until the probe's Qt has taken in every change of owner seen here: a
    // busy probe would otherwise paste from what it knew of the owner before.
    std::optional<QString> paste() {
        QString line;
        while (probeChanges_ < ownerChanges_) {
            line = nextLine();
            if (!line.startsWith("changed ")) return std::nullopt;
            probeChanges_ = line.mid(8).toInt();
        }
        probe_.write("paste\n");
        for (line = nextLine(); line.startsWith("changed "); line = nextLine()) probeChanges_ = line.mid(8).toInt();
        if (!line.startsWith("pasted")) return std::nullopt;
        return QString::fromUtf8(QByteArray::fromHex(line.mid(7).toLatin1()));
    }

    // Waits until the clipboard has a new owner (told by XFixes), up to a minute: starting
    // Python and Tk on a loaded machine takes a while. Every change is counted, the old
    // owner's going too.
    bool waitForNewOwner() {
        QDeadlineTimer deadline(60000);
        for (;;) {
            if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                ++ownerChanges_;
                const bool set = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e)->subtype ==
                                 XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
                free(e);
                if (set) return true;
                continue;
            }
            if (deadline.hasExpired() || xcb_connection_has_error(c_)) return false;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&p, 1, int(deadline.remainingTime()));
        }
    }

    // xclip owning the clipboard with `bytes` as `target`.
    bool ownWithXclip(const QString& target, const QByteArray& bytes) {
        stopOwner();
        input_ = std::make_unique<QTemporaryFile>();
        if (!input_->open() || input_->write(bytes) != bytes.size() || !input_->flush()) return false;
        xclip_.setProcessEnvironment(session_->environment());
        xclip_.start("xclip", {"-quiet", "-selection", "clipboard", "-t", target, "-i", input_->fileName()});
        return xclip_.waitForStarted(10000) && waitForNewOwner();
    }

    bool ownStrangely(StrangeOwner::Kind kind) {
        stopOwner();
        owner_ = std::make_unique<StrangeOwner>(session_->display(), kind);
        return waitForNewOwner();
    }

    // Pastes twice from each owner, then from a sound owner after it; at the end the view
    // quits normally.
    void pasteFromEach(const QList<StrangeCase>& cases);

    void stopOwner() {
        owner_.reset();
        if (xclip_.state() != QProcess::NotRunning) {
            xclip_.kill();
            xclip_.waitForFinished(5000);
        }
    }

    std::unique_ptr<TestXSession> session_;
    int ownerChanges_ = 0;  // seen here
    int probeChanges_ = 0;  // taken in by the probe
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t clipboard_ = 0;
    QProcess probe_;
    QProcess xclip_;
    std::unique_ptr<QTemporaryFile> input_;
    std::unique_ptr<StrangeOwner> owner_;
    std::unique_ptr<CpuHog> hog_;
};

TEST_F(X11NoteTextViewPasteTest, OwnersWithUnusualTargetsPasteWhatCanBeRead) {
    const QByteArray large = QByteArray("a long clipboard of many lines 0123456789\n").repeated(24 * 1024).chopped(1);  // 1 MB
    const struct {
        const char* target;
        QByteArray bytes;
        QString pasted;
    } cases[] = {
        {"UTF8_STRING", "gr\xc3\xbc\xc3\x9f dich \xe2\x9c\x93", QString::fromUtf8("grüß dich ✓")},
        {"STRING", "caf\xe9 cr\xe8me", QString::fromUtf8("café crème")},
        {"TEXT", "plain words", "plain words"},
        {"COMPOUND_TEXT", "compound caf\xe9", QString::fromUtf8("compound café")},
        {"text/plain;charset=utf-8", "\xe2\x82\xac 5", QString::fromUtf8("€ 5")},
        {"text/plain;charset=iso-8859-1", "na\xefve", ""},
        {"text/html", "<b>bold</b> and <i>plain</i>", "bold and plain"},
        {"text/html", QByteArray("\xff\xfe<\0b\0>\0w\0i\0d\0e\0<\0/\0b\0>\0", 22), "wide"},
        {"text/html", "<meta charset=\"iso-8859-1\"><p>d\xe9j\xe0 vu</p>", QString::fromUtf8("déjà vu")},
        {"UTF8_STRING", "", ""},
        {"UTF8_STRING", large, QString::fromLatin1(large)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + std::string(" ") + std::to_string(c.bytes.size()));
        ASSERT_TRUE(ownWithXclip(c.target, c.bytes));
        const std::optional<QString> pasted = paste();
        ASSERT_TRUE(pasted) << "the view did not answer";
        EXPECT_EQ(pasted->size(), c.pasted.size());
        if (pasted->size() < 200) {
            EXPECT_EQ(*pasted, c.pasted);
        } else {
            EXPECT_TRUE(*pasted == c.pasted);
        }
    }
}

// Tk owns the clipboard from a withdrawn root window, offering the text as one type.
TEST_F(X11NoteTextViewPasteTest, TkOwnersPasteTheirText) {
    if (QProcess::execute("python3", {"-c", "import tkinter"}) != 0) GTEST_SKIP() << "python3 with tkinter missing";
    static const char script[] =
        "import sys, tkinter\n"
        "root = tkinter.Tk()\n"
        "root.withdraw()\n"
        "root.clipboard_clear()\n"
        "root.clipboard_append(bytes.fromhex(sys.argv[2]).decode('utf-8'), type=sys.argv[1])\n"
        "root.update()\n"
        "root.tk.createfilehandler(sys.stdin, tkinter.READABLE, lambda *a: root.destroy())\n"
        "root.mainloop()\n";
    const struct {
        const char* type;
        QString text;
        QString pasted;
    } cases[] = {
        // Tk itself turns what Latin-1 lacks into "?" under this type, so plain words.
        {"UTF8_STRING", "tk words", "tk words"},
        {"STRING", "tk latin", "tk latin"},
        {"text/html", "<b>tk</b> html", "tk html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        stopOwner();
        QProcess tk;
        // A desktop's UTF-8 locale: Tk answers in the system's encoding.
        QProcessEnvironment env = session_->environment();
        env.insert("LC_ALL", "C.UTF-8");
        tk.setProcessEnvironment(env);
        // Hex, so the text reaches Tk whatever the locale makes of arguments.
        tk.start("python3", {"-c", script, c.type, QString::fromLatin1(c.text.toUtf8().toHex())});
        ASSERT_TRUE(tk.waitForStarted(10000));
        ASSERT_TRUE(waitForNewOwner());
        for (int round = 0; round < 2; ++round) EXPECT_EQ(paste(), std::optional<QString>(c.pasted));
        tk.closeWriteChannel();
        if (!tk.waitForFinished(10000)) tk.kill();
        tk.waitForFinished(5000);
    }
}

void X11NoteTextViewPasteTest::pasteFromEach(const QList<StrangeCase>& cases) {
    for (const StrangeCase& c : cases) {
        SCOPED_TRACE(int(c.kind));
        ASSERT_TRUE(ownStrangely(c.kind));
        for (int round = 0; round < 2; ++round) {
            const std::optional<QString> pasted = paste();
            ASSERT_TRUE(pasted) << "the view did not answer";
            if (c.pasted) {
                EXPECT_TRUE(*pasted == *c.pasted) << pasted->left(80).toStdString();
            }
        }
        ASSERT_TRUE(ownWithXclip("UTF8_STRING", "after"));
        EXPECT_EQ(paste(), std::optional<QString>("after"));
    }
    probe_.closeWriteChannel();
    ASSERT_TRUE(probe_.waitForFinished(30000));
    EXPECT_EQ(probe_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe_.exitCode(), 0);
}

TEST_F(X11NoteTextViewPasteTest, OwnersThatAnswerLateWronglyOrNeverLeaveTheViewWorking) {
    using K = StrangeOwner::Kind;
    pasteFromEach({{K::silent, ""}, {K::late, std::nullopt}, {K::refusing, ""}, {K::badTargets, ""}});
}

TEST_F(X11NoteTextViewPasteTest, OwnersThatSendInPartsOrStallLeaveTheViewWorking) {
    using K = StrangeOwner::Kind;
    pasteFromEach({{K::incremental, QString::fromLatin1(StrangeOwner::incrementalText())}, {K::stalledIncremental, ""}});
}

}  // namespace
}  // namespace wendlow::test
