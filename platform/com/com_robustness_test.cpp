// The object model's outside inputs in bad forms: the registration store file and picture bytes.
// Nothing may crash or hang; every failure is a store that counts as empty, a failed registration
// or a run-time error (429 for a creation, 481 for a picture).
#include "platform/com/Com.h"
#include "platform/com/Registry.h"
#include "platform/com/TypeLib.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/Errors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <functional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace com;

namespace {

using rt::testing::errorOf;
using rt::testing::Watchdog;

const char kLib[] = R"(typelib 1
library Robust {0A0A0A0A-1111-2222-3333-444444444444} 1.0 lcid 0 description "Robust" helpdir ""
importlib stdole IDispatch
interface _clsRobust {0A0A0A0A-1111-2222-3333-444444444445} dual
coclass clsRobust {0A0A0A0A-1111-2222-3333-444444444446} default _clsRobust creatable
)";
const QString kProgId = QStringLiteral("Robust.clsRobust");
const QString kServer = QStringLiteral("/opt/robust/Robust.dll");

TypeLib lib() {
    return *TypeLib::parse(kLib);
}

void removeAny(const QString& path) {
    QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

class StoreInBadForms : public ::testing::Test {
protected:
    void SetUp() override {
        removeAny(registry::storePath());
        removeAny(QFileInfo(registry::storePath()).path());
    }
    void TearDown() override { SetUp(); }
};

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "com-robustness";
    static char* argv[] = {name, nullptr};
    static auto* a = new QGuiApplication(argc, argv);
    // Damaged pictures are expected here; the decoder's complaints about them are not news.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    return *a;
}

QByteArray jpeg(const QImage& image, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A picture of stripes and a gradient, so that every part of the data matters.
QImage testPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x / 8 + y / 8) & 1) * 255));
    return image;
}

// The frame header's height and width fields replaced: what a decoder is told to allocate.
QByteArray withFrameSize(QByteArray bytes, int width, int height) {
    for (qsizetype i = 2; i + 9 < bytes.size();) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        const int length = (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                           static_cast<unsigned char>(bytes[i + 3]);
        if (marker == 0xC0 || marker == 0xC2) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height & 0xFF);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width & 0xFF);
            return bytes;
        }
        i += 2 + length;
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

QByteArray sheetBytes() {
    QFile f(QStringLiteral(LORVEX_ARTWORK_DIR "/sheet_Lorvex1.jpg"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// 0 with the picture's size, or the run-time error raised.
struct Loaded {
    int32_t error = 0;
    QSize size;
};
Loaded load(const QByteArray& bytes) {
    Loaded result;
    result.error = errorOf([&] {
        auto picture = LoadPictureFromBytes(bytes);
        result.size = QSize(picture->width(), picture->height());
    });
    return result;
}

} // namespace

TEST_F(StoreInBadForms, SomethingElseInPlaceOfTheStoreNeverBlocksAndCreationFailsWith429) {
    const QString path = registry::storePath();
    const QString folder = QFileInfo(path).path();
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool registers; // whether a registration can still be stored
    } cases[] = {
        {"nothing yet", [] {}, true},
        // A damaged store: replaced by a fresh one.
        {"a directory", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, true},
        {"a directory with files in it",
         [&] {
             ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
             QFile f(path + QStringLiteral("/inner/file"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true},
        {"a named pipe",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         true},
        // The store then goes to the private folder under the cache folder.
        {"a plain file in place of the folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
             QFile f(folder);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true},
        {"a link to a device that never ends",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.plant();
        Watchdog watchdog(30);
        EXPECT_TRUE(registry::read().empty());
        EXPECT_EQ(errorOf([] { CreateObject(kProgId); }), rt::err::CantCreateObject);
        const HRESULT hr = registerServer(lib(), kServer);
        EXPECT_EQ(hr == S_OK, c.registers);
        EXPECT_EQ(classOfProgId(kProgId).has_value(), c.registers);
        // Once the obstacle is gone, registration works again.
        removeAny(path);
        removeAny(folder);
        QDir(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/lorvex"))
            .removeRecursively();
        EXPECT_EQ(registerServer(lib(), kServer), S_OK);
        EXPECT_EQ(inprocServerOf(lib().coclasses[0].clsid), kServer);
    }
}

// With XDG_RUNTIME_DIR naming a shared folder (a common workaround is /tmp), a store that
// someone else made there is never read, so its servers are never loaded; the user's own store
// lives in a private folder under the cache folder.
TEST_F(StoreInBadForms, StoreInASharedRuntimeFolderIsNeverRead) {
    ASSERT_EQ(registerServer(lib(), kServer), S_OK);
    const QString planted = registry::storePath();
    QFile made(planted);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray bytes = made.readAll();
    made.close();
    ASSERT_EQ(unregisterServer(lib()), S_OK);

    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/lorvex")));
    for (const QString& folder : {shared, shared + QStringLiteral("/lorvex")})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    QFile plant(shared + QStringLiteral("/lorvex/com-registry"));
    ASSERT_TRUE(plant.open(QIODevice::WriteOnly));
    plant.write(bytes);
    plant.close();

    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
    EXPECT_FALSE(classOfProgId(kProgId).has_value());
    EXPECT_FALSE(registry::storePath().startsWith(shared)) << registry::storePath().toStdString();
    EXPECT_EQ(registerServer(lib(), kServer), S_OK);
    EXPECT_TRUE(registry::storePath().startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));
    EXPECT_EQ(unregisterServer(lib()), S_OK);
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST_F(StoreInBadForms, RandomBytesAfterTheHeaderCountAsEmptyOrAreReadAndRegistrationRepairs) {
    std::mt19937 random(424242u);
    const QString path = registry::storePath();
    ASSERT_EQ(registerServer(lib(), kServer), S_OK); // creates the folder
    QFile valid(path);
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray header = valid.readLine();
    valid.close();
    for (int n = 0; n < 300; ++n) {
        QByteArray bytes = n % 2 ? header : QByteArray();
        const int length = std::uniform_int_distribution<int>(0, 2000)(random);
        for (int i = 0; i < length; ++i) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            bytes += kind == 0   ? '\n'
                     : kind == 1 ? '='
                     : kind == 2 ? '%'
                                 : char(std::uniform_int_distribution<int>(0, 255)(random));
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        SCOPED_TRACE(n);
        const registry::Entries entries = registry::read();
        for (const auto& [key, value] : entries)
            ASSERT_FALSE(key.isEmpty());
        ASSERT_EQ(registerServer(lib(), kServer), S_OK);
        ASSERT_EQ(inprocServerOf(lib().coclasses[0].clsid), kServer);
        // What was readable before the registration is still there after it.
        const registry::Entries after = registry::read();
        for (const auto& [key, value] : entries)
            if (!key.startsWith(QStringLiteral("CLSID/")) && !key.startsWith(kProgId) &&
                !key.startsWith(QStringLiteral("TypeLib/")) &&
                !key.startsWith(QStringLiteral("Interface/"))) {
                ASSERT_EQ(after.count(key), 1u);
            }
    }
}

TEST(PictureInBadForms, HeadersThatAskForTooMuchOrNothingRaise481) {
    app();
    for (const bool progressive : {false, true}) {
        const QByteArray good = jpeg(testPicture(64, 48), progressive);
        ASSERT_EQ(load(good).size, QSize(64, 48));
        const struct {
            int width, height;
        } sizes[] = {{65500, 65500}, {30000, 30000}, {65535, 1}, {0, 48}, {64, 0}};
        for (const auto& s : sizes) {
            SCOPED_TRACE(testing::Message() << (progressive ? "progressive " : "baseline ")
                                            << s.width << " x " << s.height);
            EXPECT_EQ(load(withFrameSize(good, s.width, s.height)).error, rt::err::InvalidPicture);
        }
    }
}

TEST(PictureInBadForms, ACutSheetGivesThePictureAtItsSizeOrRaises481) {
    app();
    const QByteArray sheet = sheetBytes();
    const Loaded whole = load(sheet);
    ASSERT_EQ(whole.error, 0);
    struct Case {
        qsizetype length;
        int32_t error;
    };
    // What the decoder has is shown and the rest left grey, as long as the frame header is there.
    for (const Case& c :
         {Case{sheet.size() - 1, 0}, Case{sheet.size() * 9 / 10, 0}, Case{sheet.size() / 2, 0},
          Case{sheet.size() / 10, 0}, Case{100, 481}, Case{2, 481}, Case{0, 481}}) {
        SCOPED_TRACE(c.length);
        const Loaded cut = load(sheet.left(c.length));
        EXPECT_EQ(cut.error, c.error);
        if (c.error == 0) {
            EXPECT_EQ(cut.size, whole.size);
        }
    }
}

TEST(PictureInBadForms, RandomlyDamagedBytesGiveAPictureOfTheirSizeOrRaise481) {
    app();
    std::mt19937 random(31337u);
    for (const bool progressive : {false, true}) {
        const QByteArray good = jpeg(testPicture(160, 96), progressive);
        int failed = 0;
        for (int n = 0; n < 500; ++n) {
            QByteArray bad = good;
            const int changes = std::uniform_int_distribution<int>(1, 24)(random);
            for (int k = 0; k < changes; ++k) {
                const auto at = std::uniform_int_distribution<qsizetype>(2, bad.size() - 1)(random);
                bad[at] = char(std::uniform_int_distribution<int>(0, 255)(random));
            }
            SCOPED_TRACE(testing::Message() << (progressive ? "progressive " : "baseline ") << n);
            const Loaded result = load(bad);
            if (result.error != 0) {
                ASSERT_EQ(result.error, rt::err::InvalidPicture);
                ++failed;
            } else {
                // A changed frame header may give another size, never an empty picture.
                ASSERT_FALSE(result.size.isEmpty());
            }
        }
        // Both outcomes must occur, or the damage proves little.
        EXPECT_GT(failed, 0);
        EXPECT_LT(failed, 500);
    }
}
