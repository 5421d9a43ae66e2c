#include "views/notes/NotesSectionContent.h"

namespace wendlow {

NotesSectionContent::NotesSectionContent(QWidget* parent)
    : SettingsPlaceholderPage(QStringLiteral("Note settings and the library of your notes"), parent) {}

}  // namespace wendlow
