/*
 * Carries out commands that arrive as wendlow: URLs. parse() splits the text, the host names the
 * command and the query items become its parameters. A Space is chosen by its position in the
 * tracker's list, counted from 1, and translated to its id before settings or the switcher are
 * called. Commands that change a name, colour or icon queue a rewrite of the state file
 * afterwards. Malformed URLs, unknown commands and unusable parameters end without an answer to
 * the caller.
 */
#include "services/integration/URLCommandHandler.h"

#include "services/core/DecimalInteger.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

namespace wendlow {

WENDLOW_DEFINE_SHARED(URLCommandHandler)

namespace {

// Applied to parts that are already split, so an encoded separator stays text: "a%26b" becomes
// "a&b" inside one value. A plus sign is not turned into a space.
QString decoded(QStringView part) { return QUrl::fromPercentEncoding(part.toUtf8()); }

// As inside a string literal, so that outside text cannot break the log line apart.
QString escaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        // Backslashes are doubled so that a typed \n in the text can be told from a line break
        // escaped here.
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20) out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else out += c;
        }
    }
    return out;
}

QString quoted(const QString& text) { return QLatin1Char('"') + escaped(text) + QLatin1Char('"'); }

}  // namespace

URLCommandHandler::URLCommandHandler(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

std::optional<URLCommandHandler::ParsedURL> URLCommandHandler::parse(const QString& url) {
    const qsizetype colon = url.indexOf(u':');
    // Refuses a text with no colon and one that begins with it, so the scheme has at least one
    // character.
    if (colon <= 0) return std::nullopt;
    ParsedURL parsed;
    parsed.scheme = url.left(colon);
    // The ASCII limit is needed because isLetterOrNumber() also accepts letters of other scripts.
    for (const QChar c : parsed.scheme)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'+' && c != u'-' && c != u'.') return std::nullopt;

    QStringView rest = QStringView(url).mid(colon + 1);
    // The fragment is cut first, since a question mark after the # belongs to the fragment and
    // must not start a query.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) rest = rest.left(hash);
    const qsizetype question = rest.indexOf(u'?');
    const QStringView query = question >= 0 ? rest.mid(question + 1) : QStringView();
    const QStringView hierarchy = question >= 0 ? rest.left(question) : rest;

    // Without the two slashes the host stays none, so "wendlow:list" parses but runs no command.
    if (hierarchy.startsWith(u"//")) {
        QStringView authority = hierarchy.mid(2);
        const qsizetype slash = authority.indexOf(u'/');
        if (slash >= 0) authority = authority.left(slash);
        // Drops user information, up to the last @.
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0) authority = authority.mid(at + 1);
        // A port is the digits after the last colon outside brackets.
        const qsizetype portColon = authority.lastIndexOf(u':');
        // A closing bracket after the colon means the colon is part of a bracketed address:
        // "[::1]" stays whole, while "[::1]:80" loses ":80".
        if (portColon >= 0 && authority.indexOf(u']', portColon) < 0) {
            const QStringView port = authority.mid(portColon + 1);
            // Starts true, so a colon with nothing after it is cut too: "list:" gives "list".
            bool digits = true;
            for (const QChar c : port) digits = digits && c.isDigit();
            if (digits) authority = authority.left(portColon);
        }
        parsed.host = decoded(authority);
    }

    if (question >= 0) {
        for (QStringView item : query.split(u'&')) {
            // Only the first equals sign separates: "name=a=b" gives the value "a=b". An item
            // without one is kept as a name with an empty value.
            const qsizetype equals = item.indexOf(u'=');
            if (equals < 0) parsed.queryItems.append({decoded(item), QString()});
            else parsed.queryItems.append({decoded(item.left(equals)), decoded(item.mid(equals + 1))});
        }
    }
    return parsed;
}

std::optional<qint64> URLCommandHandler::selectedSpace(const QHash<QString, QString>& params) const {
    const auto it = params.constFind(QStringLiteral("space"));
    if (it == params.cend()) return std::nullopt;
    const std::optional<qint64> position = decimalInteger(it.value());
    const QList<SpaceTracker::SpaceInfo>& spaces = SpaceTracker::shared().allSpaces();
    // With three Spaces, 1 to 3 are accepted; 0, 4 and text that is no integer give none. This
    // check is what keeps the index below within the list.
    if (!position || *position < 1 || *position > spaces.size()) return std::nullopt;
    return spaces.at(qsizetype(*position - 1)).id;
}

void URLCommandHandler::handleURLCommand(const QString& url) {
    const std::optional<ParsedURL> parsed = parse(url);
    if (!parsed || parsed->scheme != QLatin1String("wendlow")) return;

    // A repeated name keeps its last value; the log shows each name once, in first-seen order.
    QHash<QString, QString> params;
    QStringList order;
    for (const auto& [name, value] : parsed->queryItems) {
        // Tested before the insert, which would make every name look known. For a=1&b=2&a=3 the
        // order is a, b and the value of a is 3.
        if (!params.contains(name)) order.append(name);
        params.insert(name, value);
    }
    QStringList pairs;
    for (const QString& name : order) pairs.append(quoted(name) + QStringLiteral(": ") + quoted(params.value(name)));
    // Both texts go into one arg() call, so a %2 inside the host is not taken for a placeholder.
    WLOG(QStringLiteral("[URL] Command: %1 params: [%2]")
             .arg(parsed->host ? escaped(*parsed->host) : QStringLiteral("nil"), pairs.isEmpty() ? QStringLiteral(":") : pairs.join(", ")));

    // Comes after the log line, so a URL without a host is still recorded.
    if (!parsed->host) return;
    const QString& command = *parsed->host;
    SettingsManager& settings = SettingsManager::shared();
    if (command == QLatin1String("switch")) {
        switchCommand(params);
    } else if (command == QLatin1String("rename")) {
        const std::optional<qint64> space = selectedSpace(params);
        // The name must be given, but it may be empty; an empty one is passed on to the settings.
        if (!space || !params.contains(QStringLiteral("name"))) return;
        settings.setName(params.value(QStringLiteral("name")), *space);
        queueStateRewrite();
    } else if (command == QLatin1String("setcolor")) {
        const std::optional<qint64> space = selectedSpace(params);
        const std::optional<qint64> color =
            params.contains(QStringLiteral("color")) ? decimalInteger(params.value(QStringLiteral("color"))) : std::nullopt;
        if (!space || !color) return;
        settings.setColorIndex(*color, *space);
        queueStateRewrite();
    } else if (command == QLatin1String("seticon")) {
        const std::optional<qint64> space = selectedSpace(params);
        if (!space) return;
        // A missing icon parameter reads as an empty string, so it clears the icon just as "icon="
        // does.
        setIconCommand(*space, params.value(QStringLiteral("icon")));
    } else if (command == QLatin1String("list")) {
        queueStateRewrite();
    }
}

// An empty icon skips the check because it is a request to clear, and without an iconCheck_ every
// icon is accepted. A refusal is noted for the Space and leaves its icon setting untouched.
void URLCommandHandler::setIconCommand(qint64 spaceID, const QString& icon) {
    // Stored, an icon that draws nothing would leave the tray blank; the Space keeps its own.
    if (const std::optional<QString> why = !icon.isEmpty() && iconCheck_ ? iconCheck_(icon) : std::nullopt) {
        WLOG(QStringLiteral("[URL] seticon refused %1 for space %2: %3").arg(quoted(icon), QString::number(spaceID), *why));
        WendlowState::shared().setIconRefusal(spaceID, WendlowState::IconRefusal{icon, *why});
        queueStateRewrite();
        return;
    }
    // Removes the note of an earlier refusal, which would otherwise remain beside an icon that was
    // accepted.
    WendlowState::shared().setIconRefusal(spaceID, std::nullopt);
    SettingsManager::shared().setIcon(icon.isEmpty() ? std::nullopt : std::optional<QString>(icon), spaceID);
    queueStateRewrite();
}

void URLCommandHandler::switchCommand(const QHash<QString, QString>& params) {
    const auto space = params.constFind(QStringLiteral("space"));
    // Any integer settles the choice by position; a value such as "abc" is passed over and the
    // name is tried.
    if (space != params.cend() && decimalInteger(space.value())) {
        // An integer out of range ends here: it never falls back to the name.
        if (const std::optional<qint64> id = selectedSpace(params)) SpaceSwitcher::shared().switchTo(*id);
        return;
    }
    const auto name = params.constFind(QStringLiteral("name"));
    if (name == params.cend()) return;
    const QString wanted = name.value().toLower();
    SettingsManager& settings = SettingsManager::shared();
    for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces()) {
        // Both sides are lowercased, so case does not matter. When several Spaces share a name,
        // the first in the tracker's order is taken.
        if (settings.name(s.id, s.indexOnDisplay).toLower() != wanted) continue;
        SpaceSwitcher::shared().switchTo(s.id);
        return;
    }
}

void URLCommandHandler::queueStateRewrite() {
    // After this command has returned, so the file shows its change.
    platform_.scheduler->post([] { WendlowState::shared().writeStateJSON(); });
}

}  // namespace wendlow

#include "moc_URLCommandHandler.cpp"
