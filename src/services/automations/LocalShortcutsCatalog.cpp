/*
 * Loads the names of the user's shortcuts for a picker and keeps them with a loading flag and an
 * error text. load() starts the shortcuts tool, parseList() turns its output into a sorted list,
 * and finish() stores the outcome and signals it. A failure leaves the names from an earlier load
 * in place.
 */
#include "services/automations/LocalShortcutsCatalog.h"

#include "platform/Processes.h"
#include "platform/Scheduler.h"
#include "services/automations/AutomationRunner.h"
#include "services/core/Shared.h"

#include <QCollator>
#include <QLocale>
#include <QPointer>
#include <QStringDecoder>

#include <algorithm>

namespace wendlow {

const QString LocalShortcutsCatalog::errorText =
    QStringLiteral("Could not load Shortcuts. You can still enter a name.");

WENDLOW_DEFINE_SHARED(LocalShortcutsCatalog)

LocalShortcutsCatalog::LocalShortcutsCatalog(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// Returns none for output that is not valid UTF-8, but an empty list for empty output, which
// counts as a successful load.
std::optional<QStringList> LocalShortcutsCatalog::parseList(const QByteArray& output) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(output);
    if (decoder.hasError()) return std::nullopt;

    QStringList names;
    QString piece;
    auto flush = [&] {
        if (!piece.isEmpty() && !names.contains(piece)) names.append(piece);
        piece.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // LF, VT, FF, CR (CR LF counts once; empty pieces are dropped anyway), NEL, LS, PS.
        if (c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029) flush();
        else piece.append(QChar(c));
    }
    // The last name may have no line break after it.
    flush();

    // Under the C locale Qt compares code units and ignores the numeric mode: sort as the
    // root collation does instead.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric and case-blind: "Timer 2" comes before "timer 10". Names differing only in case are
    // both kept.
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

void LocalShortcutsCatalog::load() {
    // A call during a running load is dropped, so two results never compete.
    if (isLoading_) return;
    isLoading_ = true;
    emit isLoadingChanged();
    if (error_) {
        error_.reset();
        emit errorChanged();
    }
    platform::ProcessOptions options;
    options.standardError = platform::ProcessOutput::discarded;
    options.terminateAfter = platform::seconds(AutomationRunner::shortcutsListTimeLimit);
    QPointer<LocalShortcutsCatalog> self(this);
    platform_.processes->start(AutomationRunner::shortcutsTool, {QStringLiteral("list")}, options,
                               [self](const platform::ProcessResult& result) {
        if (!self) return;
        // A child ended by the time limit fails like any other non-zero exit.
        if (!result.started || result.terminated || result.exitCode != 0) self->finish(std::nullopt);
        else self->finish(parseList(result.standardOutput));
    });
}

// No names means failure, whether the tool failed or its output could not be decoded.
void LocalShortcutsCatalog::finish(std::optional<QStringList> names) {
    if (names) {
        hasLoaded_ = true;
        if (names_ != *names) {
            names_ = *names;
            emit namesChanged();
        }
    } else {
        error_ = errorText;
        emit errorChanged();
    }
    // Cleared last, so a slot that calls load() from namesChanged or errorChanged is still turned
    // away.
    isLoading_ = false;
    emit isLoadingChanged();
}

}  // namespace wendlow

#include "moc_LocalShortcutsCatalog.cpp"
