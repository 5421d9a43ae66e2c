#pragma once

#include <QString>
#include <QStringList>

namespace wendlow::platform {

// Open and save panels.
class FilePanels {
public:
    virtual ~FilePanels() = default;
    // Asks the user where to save; `suffixes` restricts the file type ("json"). A proposed
    // name that is an absolute path opens the panel in its folder (the home folder when that
    // folder is missing) under its file name. Returns the chosen path, or an empty string when
    // the user cancelled.
    virtual QString runSavePanel(const QString& title, const QString& proposedName, const QStringList& suffixes) = 0;
    // Asks the user for a file to open; empty when cancelled.
    virtual QString runOpenPanel(const QString& title, const QStringList& suffixes) = 0;
    // Asks the user for one or more files (no folders) of the given suffixes, showing
    // `message`. Returns the chosen paths in the panel's order; empty when cancelled.
    virtual QStringList runOpenFilesPanel(const QString& message, const QStringList& suffixes) = 0;
    // Asks for one file of the given suffixes, starting in the first of `folders` and offering
    // the others beside it. Returns the chosen path; empty when cancelled.
    virtual QString runOpenPanelIn(const QString& title, const QStringList& suffixes, const QStringList& folders) = 0;
    // Asks for one folder (no files). Returns its absolute path; empty when cancelled.
    virtual QString runFolderPanel(const QString& title) = 0;
};

}  // namespace wendlow::platform
