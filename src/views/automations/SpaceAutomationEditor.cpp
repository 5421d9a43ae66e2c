#include "views/automations/SpaceAutomationEditor.h"

#include "views/settings/SettingsPlaceholderPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

SpaceAutomationEditor::SpaceAutomationEditor(qint64 spaceID, qint64 spaceIndex, std::function<void()> dismiss,
                                             QWidget* parent)
    : QWidget(parent), spaceID_(spaceID), spaceIndex_(spaceIndex) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 8, 24, 20);
    layout->addWidget(new SettingsPlaceholderPage(QStringLiteral("The automation editor of Space %1").arg(spaceIndex)));
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [dismiss] {
        if (dismiss) dismiss();
    });
    buttons->addWidget(done);
    layout->addLayout(buttons);
}

}  // namespace wendlow
