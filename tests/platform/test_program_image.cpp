// Releasing the resident pages of the program and its libraries: only a
// read-only file mapping may be dropped (its pages come back from the file);
// heap or writable memory dropped the same way would read back as zeros.
#include "platform/system/ProgramImage.h"

#include <QBuffer>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {
constexpr qsizetype kBytes = 64 * 1024;

QByteArray pattern()
{
    QByteArray bytes(kBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + 3) & 0xff);
    return bytes;
}

// Without it nothing is released (written pages could not be told apart);
// some sandboxes hide it.
bool pagemapReadable()
{
    return ::access("/proc/self/pagemap", R_OK) == 0;
}

// A private mapping of a file holding pattern(), as the loader maps a library.
class ProgramImageFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!pagemapReadable())
            GTEST_SKIP() << "/proc/self/pagemap is not readable here: releases keep everything";
    }
    void map(int protection)
    {
        ASSERT_TRUE(m_file.open());
        ASSERT_EQ(m_file.write(bytes), kBytes);
        ASSERT_TRUE(m_file.flush());
        void *mapped = mmap(nullptr, size_t(kBytes), protection, MAP_PRIVATE, int(m_file.handle()), 0);
        ASSERT_NE(mapped, MAP_FAILED);
        data = static_cast<char *>(mapped);
    }
    void TearDown() override
    {
        if (data)
            munmap(data, size_t(kBytes));
    }

    const QByteArray bytes = pattern();
    const qsizetype page = sysconf(_SC_PAGESIZE);
    char *data = nullptr;

private:
    QTemporaryFile m_file;
};
} // namespace

TEST_F(ProgramImageFile, ReadOnlyFileMappingIsReleasedAndReadsBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(map(PROT_READ));
    ASSERT_EQ(std::memcmp(data, bytes.constData(), size_t(kBytes)), 0); // paged in

    // Not page-aligned at either end: only the whole pages inside go.
    const qsizetype released = ProgramImage::releasePages({{data + 100, kBytes - 200}});
    EXPECT_EQ(released, kBytes - 2 * page);
    EXPECT_EQ(std::memcmp(data, bytes.constData(), size_t(kBytes)), 0);
}

TEST_F(ProgramImageFile, ARunWithFewerResidentPagesThanAskedStays)
{
    ASSERT_NO_FATAL_FAILURE(map(PROT_READ));
    ASSERT_EQ(std::memcmp(data, bytes.constData(), size_t(kBytes)), 0); // all 16 pages in
    const qsizetype pages = kBytes / page;

    EXPECT_EQ(ProgramImage::releasePages({{data, kBytes}}, int(pages) + 1), 0);
    EXPECT_EQ(ProgramImage::releasePages({{data, kBytes}}, int(pages)), kBytes);
    // Nothing resident is left to release.
    EXPECT_EQ(ProgramImage::releasePages({{data, kBytes}}), 0);
    EXPECT_EQ(std::memcmp(data, bytes.constData(), size_t(kBytes)), 0);
}

TEST(ProgramImage, HeapAndWritableMemoryAreLeftAlone)
{
    const QByteArray bytes = pattern();
    std::vector<char> heap(bytes.begin(), bytes.end());
    void *anon = mmap(nullptr, size_t(kBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(anon, MAP_FAILED);
    std::memcpy(anon, bytes.constData(), size_t(kBytes));

    EXPECT_EQ(ProgramImage::releasePages({{heap.data(), kBytes}, {anon, kBytes}, {nullptr, kBytes}}), 0);
    EXPECT_EQ(std::memcmp(heap.data(), bytes.constData(), size_t(kBytes)), 0);
    EXPECT_EQ(std::memcmp(anon, bytes.constData(), size_t(kBytes)), 0);
    munmap(anon, size_t(kBytes));
}

TEST_F(ProgramImageFile, PagesWrittenBeforeTheMappingWasMadeReadOnlyStay)
{
    // Code a library patches at run time (or a debugger's breakpoint): the
    // mapping reads as a read-only file mapping again, but the written page is
    // the process's own copy and dropping it would bring back the file's bytes.
    ASSERT_NO_FATAL_FAILURE(map(PROT_READ | PROT_WRITE));
    std::memset(data + 2 * page, 0x5a, size_t(page)); // the third page, patched
    ASSERT_EQ(mprotect(data, size_t(kBytes), PROT_READ), 0);
    QByteArray expected = bytes;
    expected.replace(2 * page, page, QByteArray(page, char(0x5a)));
    ASSERT_EQ(std::memcmp(data, expected.constData(), size_t(kBytes)), 0); // the rest paged in

    const qsizetype released = ProgramImage::releasePages({{data, kBytes}});
    EXPECT_EQ(released, kBytes - page);
    EXPECT_EQ(std::memcmp(data, expected.constData(), size_t(kBytes)), 0);
}

namespace {
// Relocated at load (pointers into the program, a virtual table): were any of
// it dropped, it would come back from the file unrelocated.
const char *const kRelocatedNames[] = {"first", "second", "third"};
struct Shape
{
    virtual ~Shape() = default;
    virtual int corners() const { return 0; }
};
struct Square : Shape
{
    int corners() const override { return 4; }
};
int cornersOf(const Shape &s) { return s.corners(); }
// Constant data compiled in, read back from the file after its pages go.
constexpr char kConstantText[] = "constant data compiled into the program";
} // namespace

TEST(ProgramImage, ProgramPagesGoAndCodeAndRelocatedDataStayIntact)
{
    Square square;
    const Shape *shape = &square;
    const QByteArray before(kConstantText);
    ASSERT_EQ(cornersOf(*shape), 4);
    // The libraries' pages go too: their code, tables and relocated data
    // (Qt's meta-objects, the locale data, a regular expression's engine).
    QBuffer buffer;
    const QString className = QString::fromLatin1(buffer.metaObject()->className());
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString number = german.toString(1234.5, 'f', 1);
    const QRegularExpression digits(QStringLiteral("\\d+"));
    const QString match = digits.match(QStringLiteral("at 1500 ms")).captured();

    const qsizetype released = ProgramImage::releaseProgramPages();
    if (pagemapReadable()) {
        EXPECT_GT(released, 0);
    }

    // Code runs again from the file, relocated pointers and vtables still hold.
    EXPECT_EQ(cornersOf(*shape), 4);
    EXPECT_STREQ(kRelocatedNames[0], "first");
    EXPECT_STREQ(kRelocatedNames[2], "third");
    EXPECT_EQ(QByteArray(kConstantText), before);
    EXPECT_EQ(QString::fromLatin1(buffer.metaObject()->className()), className);
    EXPECT_EQ(QLocale(QLocale::German, QLocale::Germany).toString(1234.5, 'f', 1), number);
    EXPECT_EQ(number, QStringLiteral("1.234,5"));
    EXPECT_EQ(QRegularExpression(QStringLiteral("\\d+")).match(QStringLiteral("at 1500 ms")).captured(), match);
    EXPECT_EQ(match, QStringLiteral("1500"));
    // A second release, of what came back meanwhile, changes nothing either.
    ProgramImage::releaseProgramPages();
    EXPECT_EQ(cornersOf(*shape), 4);
    EXPECT_STREQ(kRelocatedNames[1], "second");
}
