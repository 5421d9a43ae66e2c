#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>

#include <cctype>

#include <memory>
#include <stdexcept>

namespace WENDLOW_UNIT {

// How many kilobytes of this program's own mappings are resident, from /proc/self/smaps.
long programResidentKb() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    const QByteArray self = QFile(QStringLiteral("/proc/self/exe")).symLinkTarget().toUtf8();
    long kb = 0;
    bool inProgram = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (!line.isEmpty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.contains('-'))
            inProgram = line.endsWith(self);
        else if (inProgram && line.startsWith("Rss:"))
            kb += line.mid(4).trimmed().split(' ').value(0).toLong();
    }
    return kb;
}

struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const = 0;
};
struct Square final : Shape {
    int sides() const override { return 4; }
};

// The test program, like the app, is a position-independent program with a relocation table:
// its pages are let go, and what the relocations wrote (vtables, pointers) and the exception
// tables still serve.
TEST(FreedMemoryTest, TheRelocationTableIsLetGoAndTheProgramRunsOn) {
    const long before = programResidentKb();
    const std::size_t released = wendlow::platform::returnLoadTimeTables();
    EXPECT_GT(released, 0u);
    EXPECT_LT(programResidentKb(), before);
    const std::unique_ptr<Shape> shape = std::make_unique<Square>();
    EXPECT_EQ(shape->sides(), 4);
    EXPECT_THROW(throw std::runtime_error("still unwinds"), std::runtime_error);
    // Asked again, the table is let go again (its pages are read back from the file only if
    // touched, which nothing does).
    EXPECT_EQ(wendlow::platform::returnLoadTimeTables(), released);
}

}  // namespace WENDLOW_UNIT
