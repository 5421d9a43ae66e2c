// The notes store's costs with 1,000 notes of three tabs, one in ten holding its own 200 KB
// picture, in the SQLite record store the app uses: the launch (time and extra peak memory),
// one edit stored (time and bytes written, counted through /proc/self/io), one keystroke
// of the library's search, each key of the Notes page's search with 2,000 notes (within
// 20 ms), and the settings window's Notes page opened (within 1 s).
#include "services/notes/NotesLibrary.h"
#include "ProcessIo.h"
#include "platform/SqliteRecordStore.h"
#include "services/core/Shared.h"
#include "services/notes/RichTextCodec.h"
#include "services/notes/SpaceNotesManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/notes/NotesSectionContent.h"
#include "views/settings/SettingsWindowController.h"
#include "views/settingskit/LazyRowList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

constexpr int kNotes = 1000;

// Resident memory now and its peak since the last reset, in bytes (Linux).
qint64 statusBytes(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A text tab holding a picture of about 200 KB (noise does not compress), as the editor
// writes it; each seed gives another picture.
QByteArray pictureRtf(quint32 seed) {
    QImage image(224, 224, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate());
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), image);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("A screenshot of the build\n"));
    QTextImageFormat f;
    f.setName(QStringLiteral("p"));
    f.setWidth(224);
    f.setHeight(224);
    c.insertImage(f);
    return RichTextCodec::write(doc);
}

QByteArray wordsRtf(int i) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Meeting %1\n").arg(i), bold);
    c.insertText(QStringLiteral("\u2022 agenda item one for the team\n\u2610 follow up with design about the release\n"
                                "Notes: the quick brown fox jumps over the lazy dog, number %1.")
                     .arg(i),
                 QTextCharFormat());
    return RichTextCodec::write(doc);
}

// 1,000 notes of 3 tabs each over the five Spaces of the simulated desktop; one note in ten
// holds a 200 KB picture.
SpaceNotesManager::Store makeStore(const QStringList& keys, int count = kNotes) {
    SpaceNotesManager::Store store;
    for (int i = 0; i < count; ++i) {
        NoteDoc doc;
        doc.title = QStringLiteral("Note %1").arg(i);
        doc.tabs.clear();
        NoteTab first;
        first.title = doc.title;
        first.rtfData = i % 10 == 0 ? pictureRtf(quint32(i)) : wordsRtf(i);
        NoteTab list;
        list.kind = NoteTab::Kind::todo;
        list.title = QStringLiteral("Todo");
        for (int t = 0; t < 5; ++t) list.todos.append(TodoItem{QUuid::createUuid(), QStringLiteral("Task %1.%2").arg(i).arg(t), t % 2 == 0});
        NoteTab third;
        third.title = QStringLiteral("More");
        third.rtfData = wordsRtf(i + 1);
        doc.tabs = {first, list, third};
        store[keys[i % keys.size()]].append(doc);
    }
    return store;
}

struct Fixture {
    test::TestEnvironment env;
    std::unique_ptr<platform::SqliteRecordStore> records;
    QString settingsFile;
    explicit Fixture(int notes = kNotes) {
        records = std::make_unique<platform::SqliteRecordStore>(platform::SqliteRecordStore::fileIn(env.platform().folders));
        env.platform().records = records.get();
        test::publishSpaces(env);
        SpaceNotesManager& m = SpaceNotesManager::shared();
        QStringList keys;
        for (const auto& space : SpaceTracker::shared().allSpaces()) keys.append(m.storageKey(space.id));
        m.setStore(makeStore(keys, notes));
        env.platform().defaults->flush();
        env.runPending();
        settingsFile = env.platform().folders.preferences + QStringLiteral("/com.corvalen.wendlow.json");
    }
    ~Fixture() { SharedRegistry::resetAll(); }
    qint64 storeBytes() const {
        const QString path = records->filePath();
        return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
    }
};

// Launch: the settings file and the record store opened from disk, the notes read and swept.
void BM_LaunchLoadAndSweep(benchmark::State& state) {
    Fixture fx;
    const qint64 fileBytes = QFileInfo(fx.settingsFile).size();
    qint64 peak = 0;
    qint64 textBytes = 0;  // the tabs' rich text held once loaded, pictures included
    for (auto _ : state) {
        const qint64 before = statusBytes("VmRSS:");
        resetPeak();
        {
            platform::sim::SimDesktop restarted(platform::sim::SimDesktop::Clock::Virtual, fx.env.platform().folders);
            platform::SqliteRecordStore records(fx.records->filePath());
            restarted.platform().records = &records;
            SpaceNotesManager loaded(restarted.platform());
            qsizetype notes = 0;
            textBytes = 0;
            for (const auto& list : loaded.store()) {
                notes += list.size();
                for (const NoteDoc& doc : list)
                    for (const NoteTab& tab : doc.tabs) textBytes += tab.rtfData.size();
            }
            if (notes != kNotes) state.SkipWithError("the notes did not load");
        }
        peak = std::max(peak, statusBytes("VmHWM:") - before);
    }
    state.counters["settingsFileMB"] = double(fileBytes) / 1e6;
    state.counters["storeMB"] = double(fx.storeBytes()) / 1e6;
    state.counters["peakExtraMB"] = double(peak) / 1e6;
    state.counters["textMB"] = double(textBytes) / 1e6;
}
BENCHMARK(BM_LaunchLoadAndSweep)->Unit(benchmark::kMillisecond)->Iterations(3);

// The store's own part of the launch: reading and sweeping the notes once the settings file
// and the record store are open.
void BM_LoadAndSweepFromOpenStores(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state) {
        state.PauseTiming();
        auto restarted = std::make_unique<platform::sim::SimDesktop>(platform::sim::SimDesktop::Clock::Virtual,
                                                                     fx.env.platform().folders);
        auto records = std::make_unique<platform::SqliteRecordStore>(fx.records->filePath());
        restarted->platform().records = records.get();
        restarted->platform().defaults->standard().value(SpaceNotesManager::docsKey);
        state.ResumeTiming();
        SpaceNotesManager loaded(restarted->platform());
        benchmark::DoNotOptimize(loaded.store().size());
        state.PauseTiming();
        records.reset();
        restarted.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndSweepFromOpenStores)->Unit(benchmark::kMillisecond)->Iterations(3);

// One edit stored: the words of one tab changed and the note updated, with the argument 1 in
// a note whose first tab holds a picture; then the settings file flushed as the app does a
// moment later (it must stay as it was).
void BM_UpdateDoc(benchmark::State& state) {
    Fixture fx;
    SpaceNotesManager& m = SpaceNotesManager::shared();
    const qint64 spaceID = SpaceTracker::shared().allSpaces().first().id;
    NoteDoc doc = m.docs(spaceID)[state.range(0) ? 2 : 1];  // notes 10 and 5
    const qsizetype tab = state.range(0) ? 0 : 2;
    const QByteArray settings = [&] {
        QFile f(fx.settingsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QByteArray words = doc.tabs[tab].rtfData;
    int n = 0;
    const qint64 written = wendlow::bench::bytesWritten();
    for (auto _ : state) {
        doc.tabs[tab].rtfData = words + QByteArray::number(++n);
        m.updateDoc(doc, spaceID);
        fx.env.platform().defaults->flush();
    }
    state.counters["writtenKBPerEdit"] = double(wendlow::bench::bytesWritten() - written) / 1024.0 / double(std::max(1, n));
    state.counters["settingsFileMB"] = double(QFileInfo(fx.settingsFile).size()) / 1e6;
    QFile f(fx.settingsFile);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != settings) state.SkipWithError("an edit wrote the settings file");
}
BENCHMARK(BM_UpdateDoc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One keystroke in the library's search: the rows, the counts and both filtered lists, for
// a word that no note holds (every tab's text is decoded).
void BM_LibrarySearchKeystroke(benchmark::State& state) {
    Fixture fx;
    SpaceNotesManager& m = SpaceNotesManager::shared();
    for (auto _ : state) {
        const auto rows = m.libraryNotes();
        const auto trash = m.allRecentTrash();
        const auto counts = NotesLibrary::counts(rows, trash);
        const auto notes = NotesLibrary::filteredNotes(rows, NotesLibrary::Filter::all, QStringLiteral("zebra"));
        const auto trashed = NotesLibrary::filteredTrash(trash, QStringLiteral("zebra"));
        benchmark::DoNotOptimize(counts.all + notes.size() + trashed.size());
    }
}
BENCHMARK(BM_LibrarySearchKeystroke)->Unit(benchmark::kMillisecond);

// Each key typed into the Notes page's search with 2,000 notes listed, as the user types: a
// word, the field cleared, another word; from the field's change to the list rebuilt (every key
// within 20 ms). The first key reads the text of every tab that the page has not read before.
void BM_NotesPageSearchEveryKey(benchmark::State& state) {
    constexpr int kSearchedNotes = 2000;
    Fixture fx(kSearchedNotes);
    SettingsWindowController& controller = SettingsWindowController::shared();
    double slowestKeyMs = 0, firstKeyMs = 0, afterClearMs = 0;
    int keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.show(SettingsSection::Notes);
        QWidget* window = controller.window();
        QLineEdit* field = nullptr;
        for (QLineEdit* f : window->findChildren<QLineEdit*>())
            if (f->accessibleName() == QStringLiteral("Search notes")) field = f;
        if (!field) return state.SkipWithError("the Notes page has no search field");
        state.ResumeTiming();
        const QStringList typed{"z", "ze", "zeb", "zebr", "zebra", "", "m", "me", "mee", "meet"};
        for (int i = 0; i < typed.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            field->setText(typed[i]);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            slowestKeyMs = std::max(slowestKeyMs, ms);
            if (i == 0) firstKeyMs = std::max(firstKeyMs, ms);
            if (i == 6) afterClearMs = std::max(afterClearMs, ms);
            ++keys;
        }
        state.PauseTiming();
        field->clear();
        window->close();
        fx.env.advance(0.1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["firstKeyMs"] = firstKeyMs;
    state.counters["firstKeyAfterClearMs"] = afterClearMs;
    state.counters["slowestKeyMs"] = slowestKeyMs;
    static std::string slow;
    slow = QStringLiteral("a key took %1 ms (first %2 ms, first after clearing %3 ms): more than 20 ms")
               .arg(slowestKeyMs, 0, 'f', 1).arg(firstKeyMs, 0, 'f', 1).arg(afterClearMs, 0, 'f', 1).toStdString();
    if (slowestKeyMs > 20) state.SkipWithError(slow.c_str());
}
BENCHMARK(BM_NotesPageSearchEveryKey)->Unit(benchmark::kMillisecond)->Iterations(3);

// The settings window opened on its Notes page, from `show` to the first frame drawn
// (offscreen), with the 1,000 notes listed; then the list scrolled to its end and drawn.
// Opening must stay within 1 s; the cards built show that only those in sight are.
void BM_NotesPageOpen(benchmark::State& state) {
    Fixture fx;
    SettingsWindowController& controller = SettingsWindowController::shared();
    int built = 0;
    int listed = 0;
    double slowestOpenMs = 0;
    double scrollMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        controller.show(SettingsSection::Notes);
        QWidget* window = controller.window();
        benchmark::DoNotOptimize(window->grab().toImage().pixel(10, 10));
        slowestOpenMs = std::max(slowestOpenMs, double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (auto* page = window->findChild<NotesSectionContent*>()) {
            LazyRowList& cards = *page->cards();
            listed = cards.count();
            built = cards.builtCount();
            timer.restart();
            if (listed > 0) cards.row(listed - 1);
            benchmark::DoNotOptimize(window->grab().toImage().pixel(10, 10));
            scrollMs = double(timer.nsecsElapsed()) / 1e6;
        }
        window->close();
        fx.env.advance(0.1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cardsListed"] = listed;
    state.counters["cardsBuilt"] = built;
    state.counters["slowestOpenMs"] = slowestOpenMs;
    state.counters["lastCardMs"] = scrollMs;
    if (listed != kNotes) state.SkipWithError("the page did not list every note");
    else if (slowestOpenMs > 1000) state.SkipWithError("the Notes page took more than 1 s to open");
}
BENCHMARK(BM_NotesPageOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
