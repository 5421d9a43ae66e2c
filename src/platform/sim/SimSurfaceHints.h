#pragma once

#include "platform/SurfaceHints.h"

namespace wendlow::platform::sim {

// Keeps the specs and a stacking order of our windows; the window manager of the sim
// restacks our windows in level order whenever one is shown or restacked.
class SimSurfaceHints final : public SurfaceHints {
    Q_OBJECT
public:
    using SurfaceHints::SurfaceHints;
    using SurfaceHints::apply;
    void apply(QWindow* window, const SurfaceSpec& spec) override;
    void restack() override;

    // --- driving API ---
    // Our windows bottom to top as last restacked.
    QList<QWindow*> stackingOrder() const;

protected:
    void mapped(QWindow*, const SurfaceSpec&) override { restack(); }

private:
    QList<QPointer<QWindow>> stacking_;
};

}  // namespace wendlow::platform::sim
