#include "platform/x11/X11Opener.h"

#include "platform/ProgramFailure.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace wendlow::platform::x11 {

namespace {

// The opener's error output. The programs an opener starts inherit it and outlive the opener;
// QProcess closes its own pipe when the opener ends, and their next warning would then kill
// them with SIGPIPE. So the pipe is ours: what arrives while the opener runs is its reason,
// what comes later goes where this app writes, until the last writer has gone.
class OpenerErrorPipe : public QObject {
public:
    static OpenerErrorPipe* make(QObject* parent) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
        return new OpenerErrorPipe(fds[0], fds[1], parent);
    }
    ~OpenerErrorPipe() override {
        closeWriteEnd();
        ::close(readFd_);
    }

    int writeFd() const { return writeFd_; }
    // The child has its copy (or never started): ours would keep the pipe open for ever.
    void closeWriteEnd() {
        if (writeFd_ < 0) return;
        ::close(writeFd_);
        writeFd_ = -1;
    }
    // The opener has ended: from here on what arrives is its children's, not its reason.
    QString takeReason() {
        drain();
        opened_ = true;
        if (ended_) deleteLater();
        return QString::fromUtf8(reason_).trimmed();
    }

private:
    OpenerErrorPipe(int readFd, int writeFd, QObject* parent) : QObject(parent), readFd_(readFd), writeFd_(writeFd) {
        ::fcntl(readFd_, F_SETFL, ::fcntl(readFd_, F_GETFL) | O_NONBLOCK);
        notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    }

    void drain() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(readFd_, buffer, sizeof buffer);
            if (n > 0) {
                if (!opened_) {
                    if (reason_.size() < reasonLimit) reason_.append(buffer, qMin<qsizetype>(n, reasonLimit - reason_.size()));
                } else if (::write(STDERR_FILENO, buffer, size_t(n)) < 0) {
                    // Nowhere to pass it on: dropping it still keeps the writer alive.
                }
                continue;
            }
            if (n == 0 && writeFd_ < 0) {  // every writer has gone
                ended_ = true;
                notifier_->setEnabled(false);
                if (opened_) deleteLater();
            }
            return;
        }
    }

    static constexpr qsizetype reasonLimit = 4096;
    int readFd_;
    int writeFd_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray reason_;
    bool opened_ = false;
    bool ended_ = false;
};

}  // namespace

void runOpener(const QString& program, const QStringList& arguments, QObject* context, std::chrono::milliseconds settle,
               std::function<void(bool ok, const QString& error)> done) {
    auto* process = new QProcess(context);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    OpenerErrorPipe* errors = OpenerErrorPipe::make(context);
    if (errors) {
        const int fd = errors->writeFd();
        process->setStandardErrorFile(QProcess::nullDevice());
        process->setChildProcessModifier([fd] { ::dup2(fd, STDERR_FILENO); });
    }
    auto answered = std::make_shared<bool>(false);
    auto answer = [context, done, answered](bool ok, const QString& error) {
        if (*answered) return;
        *answered = true;
        if (done) QMetaObject::invokeMethod(context, [done, ok, error] { done(ok, error); }, Qt::QueuedConnection);
    };
    auto* settled = new QTimer(process);
    settled->setSingleShot(true);
    QObject::connect(settled, &QTimer::timeout, process, [answer] { answer(true, {}); });
    const QPointer<OpenerErrorPipe> pipe(errors);
    QObject::connect(process, &QProcess::finished, context,
                     [process, answer, program, pipe](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        const QString said = pipe ? pipe->takeReason() : QString();
        if (status == QProcess::NormalExit && exitCode == 0)
            answer(true, {});
        else
            answer(false, ProgramFailure::withDetail(ProgramFailure::ended(program, exitCode), said));
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, answer, program, pipe](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        if (pipe) {
            pipe->takeReason();
            pipe->closeWriteEnd();
            pipe->deleteLater();
        }
        answer(false, ProgramFailure::withDetail(ProgramFailure::notStarted(program), process->errorString()));
    });
    process->start(program, arguments);
    if (errors) errors->closeWriteEnd();
    settled->start(settle);
}

}  // namespace wendlow::platform::x11
