#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>

#include <cctype>

#include <memory>
#include <stdexcept>

namespace WENDLOW_UNIT {

// How many kilobytes of the mappings of the file whose path contains `file` are resident, from
// /proc/self/smaps.
long residentKb(const QByteArray& file) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    long kb = 0;
    bool inFile = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (!line.isEmpty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.contains('-'))
            inFile = line.contains(file);
        else if (inFile && line.startsWith("Rss:"))
            kb += line.mid(4).trimmed().split(' ').value(0).toLong();
    }
    return kb;
}

QByteArray programPath() { return QFile(QStringLiteral("/proc/self/exe")).symLinkTarget().toUtf8(); }

struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const = 0;
};
struct Square final : Shape {
    int sides() const override { return 4; }
};

// The test program, like the app, is a position-independent program with a relocation table,
// and so is Qt's core library: their pages are let go, and what the relocations wrote (vtables,
// pointers) and the exception tables still serve.
TEST(FreedMemoryTest, TheRelocationTablesAreLetGoAndTheProgramRunsOn) {
    const long programBefore = residentKb(programPath());
    const long qtBefore = residentKb("libQt6Core.so");
    const std::size_t released = wendlow::platform::returnLoadTimeTables();
    EXPECT_GT(released, 0u);
    EXPECT_LT(residentKb(programPath()), programBefore);
    EXPECT_LT(residentKb("libQt6Core.so"), qtBefore);
    const std::unique_ptr<Shape> shape = std::make_unique<Square>();
    EXPECT_EQ(shape->sides(), 4);
    EXPECT_THROW(throw std::runtime_error("still unwinds"), std::runtime_error);
    EXPECT_EQ(QString::number(42).repeated(2), QStringLiteral("4242"));
    // Asked again, the table is let go again (its pages are read back from the file only if
    // touched, which nothing does).
    EXPECT_EQ(wendlow::platform::returnLoadTimeTables(), released);
}

}  // namespace WENDLOW_UNIT
