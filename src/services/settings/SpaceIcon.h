#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace wendlow {

// One symbol of the icon pickers' catalogue with its search words (all lower case).
struct SpaceIcon {
    QString symbol;
    QStringList tags;

    using Category = std::pair<QString, QList<SpaceIcon>>;
    using Keyword = std::pair<QString, QStringList>;

    // The 16 named categories in picker order, each with its symbols in order. Built once,
    // on first use, and safe to read from any thread.
    static const QList<Category>& categories();
    // The keyword index: a typed lower-case word to related words that widen a search.
    static const QHash<QString, QStringList>& keywordIndex();
    // The same entries in the order they are defined.
    static const QList<Keyword>& keywordEntries();
};

}  // namespace wendlow
