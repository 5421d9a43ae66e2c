/*
 * Checks how a module's name becomes the path it is loaded from: a bare name that is found gives
 * an absolute path, and other names come back unchanged.
 */
#include "platform/AppModules.h"

#include "support/Printers.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using wendlow::platform::AppModules;

namespace WENDLOW_UNIT {

TEST(AppModules, AModuleIsOpenedByItsFullPathWhateverTheLoadersSearchPath) {
    // The tests run from the build, so the build's lib/ holds the modules.
    const QString http = AppModules::path(QStringLiteral("libwendlow_http.so"));
    EXPECT_TRUE(QFileInfo(http).isAbsolute()) << http.toStdString();
    EXPECT_TRUE(http.endsWith(QStringLiteral("/lib/libwendlow_http.so"))) << http.toStdString();
    EXPECT_TRUE(QFileInfo(http).isFile());
    // Asking for a symbol shows that the module can be loaded, not only that its file exists.
    EXPECT_NE(AppModules::entryPoint(QStringLiteral("libwendlow_http.so"), "wendlow_create_http_transport", "unused"),
              nullptr);

    const struct {
        const char* what;
        QString module;
    } kept[] = {
        {"a module found nowhere", QStringLiteral("libwendlow_no_such_module.so")},
        {"a path", QStringLiteral("/nowhere/libwendlow_http.so")},
        {"a relative path", QStringLiteral("lib/libwendlow_http.so")},
    };
    // The two paths end in the name of a module that does exist, so looking up the last part alone
    // would wrongly change them.
    for (const auto& c : kept) EXPECT_EQ(AppModules::path(c.module), c.module) << c.what;
}

}  // namespace WENDLOW_UNIT
