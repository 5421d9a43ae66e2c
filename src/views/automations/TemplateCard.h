#pragma once

#include "services/settings/SpaceTemplate.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace wendlow {

// The colour of a template card: the palette entry of its colour index from 0 to 17, else
// (no index, or one outside the palette, negative ones included) the page accent.
QColor templateCardColor(const std::optional<qint64>& colorIndex, const QColor& accent);
// "1 automation", "3 automations".
QString templateAutomationCount(qsizetype count);

// One template of the editor's grid: a click applies it; the user's own templates show a
// delete mark while the pointer is over them.
class TemplateCard : public QAbstractButton {
    Q_OBJECT
public:
    TemplateCard(const SpaceTemplate& spaceTemplate, std::function<void()> onApply, std::function<void()> onDelete,
                 QWidget* parent = nullptr);

    const SpaceTemplate& spaceTemplate() const { return template_; }
    bool isHovering() const { return hovering_; }
    void setHovering(bool hovering);
    // Shown only while hovering, and only for a card that can be deleted.
    QAbstractButton* deleteButton() const { return delete_; }
    QColor cardColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SpaceTemplate template_;
    std::function<void()> onApply_;
    std::function<void()> onDelete_;
    bool hovering_ = false;
    QAbstractButton* delete_ = nullptr;
};

}  // namespace wendlow
