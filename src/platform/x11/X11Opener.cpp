#include "platform/x11/X11Opener.h"

#include <QProcess>
#include <QTimer>

#include <memory>

namespace wendlow::platform::x11 {

void runOpener(const QString& program, const QStringList& arguments, QObject* context, std::chrono::milliseconds settle,
               std::function<void(bool ok, const QString& error)> done) {
    auto* process = new QProcess(context);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    auto answer = [context, done, answered](bool ok, const QString& error) {
        if (*answered) return;
        *answered = true;
        if (done) QMetaObject::invokeMethod(context, [done, ok, error] { done(ok, error); }, Qt::QueuedConnection);
    };
    auto* settled = new QTimer(process);
    settled->setSingleShot(true);
    QObject::connect(settled, &QTimer::timeout, process, [answer] { answer(true, {}); });
    QObject::connect(process, &QProcess::finished, context,
                     [process, answer, program](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        const QString said = QString::fromUtf8(process->readAllStandardError()).trimmed();
        if (status == QProcess::NormalExit && exitCode == 0)
            answer(true, {});
        else
            answer(false, !said.isEmpty() ? said : QStringLiteral("%1 ended with status %2").arg(program).arg(exitCode));
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, answer, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        answer(false, QStringLiteral("%1 could not be started: %2").arg(program, process->errorString()));
    });
    process->start(program, arguments);
    settled->start(settle);
}

}  // namespace wendlow::platform::x11
