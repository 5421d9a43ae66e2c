/*
 * Translates between the editors' fields and the string map stored with an automation.
 * fromConfig() reads a map into fields, and buildActionConfig() writes back the keys of one type.
 * applyActionFields() lays those keys over an existing automation, so keys it doesn't know survive
 * an edit. The display names folderName and layoutName are derived on writing and not read back.
 */
#include "views/automations/AutomationActionConfig.h"

#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

AutomationActionFields AutomationActionFields::fromConfig(const QMap<QString, QString>& config) {
    AutomationActionFields fields;
    fields.appBundleID = config.value(QStringLiteral("bundleID"));
    fields.appName = config.value(QStringLiteral("appName"));
    fields.scriptContent = config.value(QStringLiteral("script"));
    fields.shortcutName = config.value(QStringLiteral("name"));
    fields.folderPath = config.value(QStringLiteral("path"));
    fields.arrangeLayoutID = config.value(QStringLiteral("layoutID"));
    return fields;
}

// Tests only the one field that the type can't do without. An arrangement is complete even with an
// empty layout id, because that stands for the Space's own layout.
bool isActionComplete(AutomationType type, const AutomationActionFields& fields) {
    switch (type) {
    case AutomationType::launchApp: return !fields.appBundleID.isEmpty();
    case AutomationType::openFolder: return !fields.folderPath.isEmpty();
    case AutomationType::runShortcut: return !fields.shortcutName.isEmpty();
    case AutomationType::runScript: return !fields.scriptContent.isEmpty();
    case AutomationType::arrangeWindows: return true;
    }
    return false;
}

// For "/home/me/Docs//" the loop leaves "/home/me/Docs", the last slash is at 8, and the result is
// "Docs". The size check keeps one slash, so "//" gives "/". Text without a slash, the empty
// string included, comes back unchanged.
QString lastPathComponent(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    if (trimmed == QStringLiteral("/")) return trimmed;
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QMap<QString, QString> buildActionConfig(AutomationType type, const AutomationActionFields& fields,
                                         const LayoutTitleOf& layoutTitle) {
    QMap<QString, QString> config;
    switch (type) {
    case AutomationType::launchApp:
        config.insert(QStringLiteral("bundleID"), fields.appBundleID);
        // Without a known name the id doubles as the name, as when the id was typed and no app was
        // browsed for.
        config.insert(QStringLiteral("appName"), fields.appName.isEmpty() ? fields.appBundleID : fields.appName);
        break;
    case AutomationType::openFolder:
        config.insert(QStringLiteral("path"), fields.folderPath);
        config.insert(QStringLiteral("folderName"), lastPathComponent(fields.folderPath));
        break;
    case AutomationType::runShortcut: config.insert(QStringLiteral("name"), fields.shortcutName); break;
    case AutomationType::runScript: config.insert(QStringLiteral("script"), fields.scriptContent); break;
    case AutomationType::arrangeWindows:
        if (!fields.arrangeLayoutID.isEmpty()) {
            config.insert(QStringLiteral("layoutID"), fields.arrangeLayoutID);
            // The lookup may be an empty function. Then, or when the id resolves to no layout,
            // layoutName is stored as an empty string beside the id.
            const std::optional<QString> title = layoutTitle ? layoutTitle(fields.arrangeLayoutID) : std::nullopt;
            config.insert(QStringLiteral("layoutName"), title.value_or(QString()));
        }
        break;
    }
    return config;
}

SpaceAutomation applyActionFields(const SpaceAutomation& automation, const AutomationActionFields& fields,
                                  const LayoutTitleOf& layoutTitle) {
    SpaceAutomation edited = automation;
    // buildActionConfig() returns no keys for an empty layout id, and the merge below only
    // inserts. Without this removal the earlier layout would stay in the configuration.
    if (automation.type == AutomationType::arrangeWindows && fields.arrangeLayoutID.isEmpty()) {
        edited.config.remove(QStringLiteral("layoutID"));
        edited.config.remove(QStringLiteral("layoutName"));
        return edited;
    }
    const QMap<QString, QString> keys = buildActionConfig(automation.type, fields, layoutTitle);
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) edited.config.insert(it.key(), it.value());
    return edited;
}

std::optional<QString> tilingLayoutTitle(const QString& layoutID) {
    const std::optional<WindowGridLayout> layout = WindowTilingManager::shared().layout(layoutID);
    if (!layout) return std::nullopt;
    return layout->title;
}

}  // namespace wendlow
