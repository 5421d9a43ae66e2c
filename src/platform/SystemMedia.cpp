/*
 * Chooses the media backend at build time; the fallback makes no player and answers each frame
 * request with a null image posted through the scheduler.
 */
#include "platform/SystemMedia.h"

#include <QPointer>

#ifdef WENDLOW_HAVE_LIBAV
#include "platform/libav/LibavMedia.h"
#endif

namespace wendlow::platform {

namespace {
class UnavailableMedia final : public Media {
public:
    explicit UnavailableMedia(Scheduler* scheduler) : scheduler_(scheduler) {}
    bool isAvailable() const override { return false; }
    std::unique_ptr<MediaPlayer> createPlayer() override { return nullptr; }
    void frameAt(const QUrl&, double, QSize, std::function<void(QImage)> done, QObject* context) override {
        // A null `guard` alone could mean no context was given or that it has since been
        // destroyed. The flag tells them apart: `done` is dropped only in the second case.
        const bool hasContext = context != nullptr;
        QPointer<QObject> guard(context);
        scheduler_->post([done = std::move(done), guard, hasContext] {
            if (!hasContext || guard) done(QImage());
        });
    }

private:
    Scheduler* scheduler_;
};
}  // namespace

std::unique_ptr<Media> makeSystemMedia(Scheduler* scheduler) {
#ifdef WENDLOW_HAVE_LIBAV
    return std::make_unique<libav::LibavMedia>();
#else
    return std::make_unique<UnavailableMedia>(scheduler);
#endif
}

}  // namespace wendlow::platform
