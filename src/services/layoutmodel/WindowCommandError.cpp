/*
 * Defines the domain strings an error pairs with its code, so equal codes in different domains
 * stay distinct.
 */
#include "services/layoutmodel/WindowCommandError.h"

namespace wendlow {

const QString WindowCommandError::windowsDomain = QStringLiteral("Wendlow.Windows");
const QString WindowCommandError::captureDomain = QStringLiteral("Wendlow.WindowLayoutError");
const QString WindowCommandError::fileDomain = QStringLiteral("Wendlow.Files");

}  // namespace wendlow
