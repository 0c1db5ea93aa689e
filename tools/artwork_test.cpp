// Reads back every shipped picture and checks what the program relies on: sizes, formats,
// palettes, compression codes, icon directories; and that the encoders give back what was drawn.
#include "Artwork.h"
#include "Bitmaps.h"
#include "BmpEncoder.h"
#include "CoinStrips.h"
#include "Icons.h"
#include "NoteSheets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Text drawing with fonts needs a QGuiApplication; one is created before all tests and deleted
// after them.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QGuiApplication keeps references to argc and argv, so they are static to outlive SetUp.
        static int argc = 1;
        static char name[] = "artwork_test";
        static char* argv[] = {name, nullptr};
        m_app = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QGuiApplication* m_app = nullptr;
};
// Registered during static initialisation, before main runs the tests; Google Test takes ownership
// of the environment.
[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A file that cannot be opened gives an empty array, which each test's size assertion then
// reports.
QByteArray readArtwork(const QString& name) {
    QFile file(QDir(LORVEX_ARTWORK_DIR).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Little-endian readers for BMP and ICO fields; be16 reads the big-endian JPEG fields.
quint32 u16(const QByteArray& d, int at) {
    return quint32(uchar(d[at])) | quint32(uchar(d[at + 1])) << 8;
}
quint32 u32(const QByteArray& d, int at) {
    return u16(d, at) | u16(d, at + 2) << 16;
}
quint32 be16(const QByteArray& d, int at) {
    return quint32(uchar(d[at])) << 8 | quint32(uchar(d[at + 1]));
}

// The format is named rather than detected from the bytes.
QImage decode(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

// Compares colours pixel by pixel; reports the first difference.
::testing::AssertionResult samePixels(const QImage& expected, const QImage& actual) {
    // Compares whole QRgb values, alpha included, and reports the first mismatch with both colours
    // in hex.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "size differs";
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixel(x, y) != actual.pixel(x, y)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << actual.pixel(x, y)
                       << ", drawn " << expected.pixel(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ArtworkFiles, TheToolMakesExactlyTheNamesTheBuildExpects) {
    // Only names are checked here; each file's contents are checked per type below.
    const std::set<QString> expected{
        "sheet_Lorvex1.jpg", "sheet_Lorvex2.jpg", "sheet_Lorvex3.jpg", "coins_front.jpg",
        "coins_back.jpg",    "Lorvex.ico",        "PicBut0.ico",       "PicBut2.ico",
        "PicBut3.ico",       "PicBut10.ico",      "PicBut11.ico",      "PicBut12.ico",
        "ErrPtnr.ico",       "imgHG.bmp",         "Image2.bmp",        "imgLang0.bmp",
        "imgLang1.bmp",      "imgLang2.bmp",      "lorvex-32.png",     "lorvex-256.png"};
    std::set<QString> made;
    for (const art::ArtworkFile& file : art::artworkFiles())
        made.insert(file.name);
    EXPECT_EQ(made, expected);
}

// Running the tool again gives the very same bytes: no clock, no random seed, no stray state.
TEST(ArtworkFiles, SecondRunWritesTheSameBytes) {
    // The tool writes into a fresh temporary folder, and each of its files is compared byte for
    // byte with the shipped one; two minutes are allowed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess tool;
    tool.start(LORVEX_ARTWORK_TOOL, {folder.path()});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    for (const art::ArtworkFile& file : art::artworkFiles()) {
        QFile again(QDir(folder.path()).filePath(file.name));
        ASSERT_TRUE(again.open(QIODevice::ReadOnly)) << file.name.toStdString();
        const QByteArray built = readArtwork(file.name);
        EXPECT_FALSE(built.isEmpty()) << file.name.toStdString();
        EXPECT_TRUE(again.readAll() == built) << file.name.toStdString() << " differs";
    }
}

struct JpegCase {
    const char* name;
    int width;
    int height;
    int dotsPerInch; // 0: not fixed
};

class JpegFile : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegFile, IsProgressiveJfifColourAtItsSize) {
    const JpegCase c = GetParam();
    const QByteArray d = readArtwork(c.name);
    ASSERT_GT(d.size(), 4);
    // The file must start with SOI (FF D8) and then the APP0 segment (FF E0), which holds JFIF and
    // a NUL at bytes 6 to 10, the version at 11 and 12, the density unit at 13, and horizontal and
    // vertical density at 14 and 16.
    ASSERT_EQ(be16(d, 0), 0xFFD8u);
    ASSERT_EQ(be16(d, 2), 0xFFE0u) << "JFIF header must come first";
    EXPECT_EQ(d.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_EQ(uchar(d[11]), 1);
    EXPECT_EQ(uchar(d[12]), 1) << "JFIF 1.01";
    if (c.dotsPerInch) {
        EXPECT_EQ(uchar(d[13]), 1) << "density in dots per inch";
        EXPECT_EQ(be16(d, 14), quint32(c.dotsPerInch));
        EXPECT_EQ(be16(d, 16), quint32(c.dotsPerInch));
    }
    bool progressive = false;
    // Walks the segments from just after SOI; each two-byte length counts itself but not the
    // marker, hence at += 2 + length. SOF0 and SOF1 are sequential frames, and SOF2 is
    // progressive, with precision, height, width and component count after its length. The walk
    // stops at SOS (DA), after which entropy-coded data follows.
    int at = 2;
    while (at + 4 <= d.size()) {
        ASSERT_EQ(uchar(d[at]), 0xFF) << "marker expected at " << at;
        const int marker = uchar(d[at + 1]);
        if (marker == 0xC0 || marker == 0xC1)
            ADD_FAILURE() << "sequential frame found";
        if (marker == 0xC2) {
            progressive = true;
            EXPECT_EQ(uchar(d[at + 4]), 8) << "bits per component";
            EXPECT_EQ(be16(d, at + 5), quint32(c.height));
            EXPECT_EQ(be16(d, at + 7), quint32(c.width));
            EXPECT_EQ(uchar(d[at + 9]), 3) << "colour components";
        }
        if (marker == 0xDA)
            break;
        at += 2 + int(be16(d, at + 2));
    }
    EXPECT_TRUE(progressive);
    const QImage image = decode(d, "jpeg");
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_FALSE(image.isGrayscale());
}

INSTANTIATE_TEST_SUITE_P(Shipped, JpegFile,
                         ::testing::Values(JpegCase{"sheet_Lorvex1.jpg", 900, 2320, 300},
                                           JpegCase{"sheet_Lorvex2.jpg", 900, 2320, 300},
                                           JpegCase{"sheet_Lorvex3.jpg", 900, 2320, 300},
                                           JpegCase{"coins_front.jpg", 1170, 176, 0},
                                           JpegCase{"coins_back.jpg", 1170, 176, 0}),
                         [](const auto& info) {
                             // Test names may not contain a dot, so the extension is cut off:
                             // sheet_Lorvex1.jpg names the case sheet_Lorvex1.
                             return QString(info.param.name).section('.', 0, 0).toStdString();
                         });

struct BmpCase {
    const char* name;
    int width;
    int height;
    int bits;
    int compression; // 0 none, 1 BI_RLE8, 2 BI_RLE4
    QImage (*drawn)();
};

class BmpFile : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpFile, HeaderPaletteAndPixelsAreAsDrawn) {
    const BmpCase c = GetParam();
    const QByteArray d = readArtwork(c.name);
    // 54 bytes hold the 14-byte file header and the 40-byte BITMAPINFOHEADER.
    ASSERT_GE(d.size(), 54);
    EXPECT_EQ(d.left(2), QByteArray("BM"));
    // Field offsets: file size 2, pixel offset 10, header size 14, width 18, height 22 (positive
    // for bottom-up rows), bit count 28, compression 30, image size 34, colours used 46.
    EXPECT_EQ(u32(d, 2), quint32(d.size()));
    const quint32 offset = u32(d, 10);
    EXPECT_EQ(u32(d, 14), 40u);
    EXPECT_EQ(int(u32(d, 18)), c.width);
    EXPECT_EQ(int(u32(d, 22)), c.height) << "stored bottom-up";
    EXPECT_EQ(u16(d, 28), quint32(c.bits));
    EXPECT_EQ(u32(d, 30), quint32(c.compression));
    EXPECT_EQ(u32(d, 46), quint32(1 << c.bits)) << "palette size";
    // The full palette lies between the headers and the pixels: 54 + 4 × 16 = 118 for 4 bits, and
    // 54 + 4 × 256 = 1078 for 8 bits.
    EXPECT_EQ(offset, 54u + 4u * (1u << c.bits));
    if (c.compression != 0) {
        EXPECT_EQ(u32(d, 34), quint32(d.size()) - offset) << "compressed size";
        // Run-length data must end with the escape 00 01, end of bitmap.
        EXPECT_EQ(d.right(2), QByteArray("\0\1", 2)) << "end-of-bitmap code";
    }
    // The decoded file must equal the drawn picture pixel for pixel, so the palette and the pixel
    // codes are both checked.
    EXPECT_TRUE(samePixels(c.drawn(), decode(d, "bmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, BmpFile,
    ::testing::Values(BmpCase{"imgHG.bmp", 400, 400, 4, 2, art::backgroundTile},
                      BmpCase{"Image2.bmp", 356, 330, 8, 1, art::aboutPicture},
                      BmpCase{"imgLang0.bmp", 32, 20, 4, 0,
                              [] { return art::languageFlag(art::Flag::German); }},
                      BmpCase{"imgLang1.bmp", 32, 20, 4, 0,
                              [] { return art::languageFlag(art::Flag::UnitedKingdom); }},
                      BmpCase{"imgLang2.bmp", 32, 20, 8, 0,
                              [] { return art::languageFlag(art::Flag::Spanish); }}),
    [](const auto& info) { return QString(info.param.name).section('.', 0, 0).toStdString(); });

TEST(BmpFile, TheTileContinuesAcrossItsEdges) {
    // Laid side by side, the step from the last column to the first may be no harsher than the
    // harshest step between two neighbouring columns inside the tile; likewise for rows.
    const QImage tile = art::backgroundTile();
    // Sums palette-index differences between two columns over all rows; indices, not colours, are
    // compared.
    auto columnStep = [&](int a, int b) {
        int sum = 0;
        for (int y = 0; y < tile.height(); ++y)
            sum += std::abs(int(tile.pixelIndex(a, y)) - int(tile.pixelIndex(b, y)));
        return sum;
    };
    auto rowStep = [&](int a, int b) {
        int sum = 0;
        for (int x = 0; x < tile.width(); ++x)
            sum += std::abs(int(tile.pixelIndex(x, a)) - int(tile.pixelIndex(x, b)));
        return sum;
    };
    int worstColumn = 0, worstRow = 0;
    // 400 is the tile size given in the case above, so i covers the 399 inner neighbour pairs.
    for (int i = 0; i + 1 < 400; ++i) {
        worstColumn = std::max(worstColumn, columnStep(i, i + 1));
        worstRow = std::max(worstRow, rowStep(i, i + 1));
    }
    // Column 399 against column 0 is the seam where two tiles meet side by side.
    EXPECT_LE(columnStep(399, 0), worstColumn);
    EXPECT_LE(rowStep(399, 0), worstRow);
    // The palette is a quiet range of dark reds around the window's own RGB(128, 0, 0).
    for (QRgb c : tile.colorTable()) {
        EXPECT_GT(qRed(c), 90);
        EXPECT_LT(qGreen(c), 60);
        EXPECT_LT(qBlue(c), 60);
    }
}

// Rows built to hit every branch of the run-length coders: single pixels, pairs, absolute groups
// of odd and even length, runs and literals longer than one code can hold, odd widths.
QImage encoderFixture(int width, int colours, int pattern) {
    // Seven rows, so that as pattern goes from 0 to 6 every kind of row lands on every row
    // position.
    QImage image(width, 7, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb(i * 37 % 256, i * 91 % 256, i * 13 % 256));
    image.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            int v = 0;
            switch ((y + pattern) % 7) {
            case 0:
                v = 3;
                break; // one long run
            case 1:
                v = x % colours;
                break; // one long literal
            case 2:
                // Changes every two pixels: 2, 2, 1, 1, 2, 2 and so on.
                v = (x / 2) % 2 ? 1 : 2;
                break; // pairs
            case 3:
                // x % 5 below 3 gives runs of three 4s, and the two pixels between take x %
                // colours.
                v = x % 5 < 3 ? 4 : x % colours;
                break; // runs of three between
            case 4:
                v = (x * x + y) % colours;
                break; // noise
            case 5:
                v = x == width - 1 ? 1 : 0;
                break; // run, lone last pixel
            default:
                v = (x % 9 < 4) ? x % colours : 6 % colours; // literal of 4, run of 5
            }
            image.setPixel(x, y, uint(v));
        }
    }
    return image;
}

TEST(BmpEncoder, RunLengthCodesDecodeToTheSamePicture) {
    for (int colours : {16, 256}) {
        // Widths around 255 and 256 straddle the largest count one byte holds. Widths 1 to 5 give
        // rows too short for an absolute group, whose count must be at least 3 because 0 to 2 are
        // escape codes.
        for (int width : {1, 2, 3, 4, 5, 17, 254, 255, 256, 257, 600}) {
            for (int pattern = 0; pattern < 7; ++pattern) {
                const QImage image = encoderFixture(width, colours, pattern);
                const auto compression =
                    colours == 16 ? art::BmpCompression::Rle4 : art::BmpCompression::Rle8;
                const QByteArray file = art::encodeBmp(image, compression);
                // Codes are two bytes each and absolute groups are padded to a word, so the data
                // after the offset has even length.
                EXPECT_EQ((file.size() - int(u32(file, 10))) % 2, 0) << "codes are 16-bit aligned";
                EXPECT_TRUE(samePixels(image, decode(file, "bmp")))
                    << colours << " colours, width " << width << ", pattern " << pattern;
            }
        }
    }
}

TEST(BmpEncoder, RefusesCompressionThatDoesNotFitTheColourCount) {
    QImage big(4, 4, QImage::Format_Indexed8);
    big.setColorTable(QList<QRgb>(256, qRgb(1, 2, 3)));
    big.fill(0);
    // RLE4 can index only 16 colours, and an RGB32 image has no palette, so both calls must throw.
    EXPECT_THROW(art::encodeBmp(big, art::BmpCompression::Rle4), std::invalid_argument);
    EXPECT_THROW(
        art::encodeBmp(big.convertToFormat(QImage::Format_RGB32), art::BmpCompression::None),
        std::invalid_argument);
}

struct IconEntry {
    int size;
    int bits;
};

struct IcoCase {
    const char* name;
    std::vector<IconEntry> entries;
    QList<art::IconPicture> (*drawn)();
};

class IcoFile : public ::testing::TestWithParam<IcoCase> {};

TEST_P(IcoFile, DirectoryAndPicturesAreAsDrawn) {
    const IcoCase c = GetParam();
    const QByteArray d = readArtwork(c.name);
    ASSERT_GE(d.size(), 6);
    // ICONDIR holds reserved 0, type 1 and the entry count. The 16-byte entries follow from byte
    // 6: width, height, colour count, then bit count at +6, data length at +8 and data offset at
    // +12.
    EXPECT_EQ(u16(d, 0), 0u);
    EXPECT_EQ(u16(d, 2), 1u) << "icon type";
    ASSERT_EQ(u16(d, 4), quint32(c.entries.size()));
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const IconEntry e = c.entries[i];
        const int at = 6 + 16 * int(i);
        SCOPED_TRACE(std::to_string(e.size) + " px entry");
        EXPECT_EQ(uchar(d[at]), e.size);
        EXPECT_EQ(uchar(d[at + 1]), e.size);
        // 16 for 4-bit pictures and 0 for 8-bit, since 256 does not fit in a byte.
        EXPECT_EQ(uchar(d[at + 2]), e.bits == 4 ? 16 : 0) << "colour count";
        EXPECT_EQ(u16(d, at + 6), quint32(e.bits));
        const quint32 length = u32(d, at + 8);
        const quint32 offset = u32(d, at + 12);
        ASSERT_LE(offset + length, quint32(d.size()));
        const int o = int(offset);
        EXPECT_EQ(u32(d, o), 40u);
        EXPECT_EQ(int(u32(d, o + 4)), e.size);
        // The stored height is doubled because the colour rows are followed by a 1-bit mask of the
        // same height.
        EXPECT_EQ(int(u32(d, o + 8)), 2 * e.size) << "height covers colour and mask";
        EXPECT_EQ(u16(d, o + 14), quint32(e.bits));
        // Rows of both the colour data and the mask are padded to 4 bytes. A 32 px 4-bit entry has
        // 16-byte colour rows and 4-byte mask rows, so 40 + 64 + 20 × 32 = 744; the 50 px 8-bit
        // entry gives 40 + 1024 + (52 + 8) × 50 = 4064.
        const int xorStride = (e.size * e.bits + 31) / 32 * 4;
        const int andStride = (e.size + 31) / 32 * 4;
        EXPECT_EQ(length, quint32(40 + 4 * (1 << e.bits) + (xorStride + andStride) * e.size));
    }
    QBuffer buffer;
    buffer.setData(d);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // The drawn pictures come in directory order, so each image read is compared with the picture
    // at the same position.
    const QList<art::IconPicture> pictures = c.drawn();
    ASSERT_EQ(pictures.size(), qsizetype(c.entries.size()));
    for (const art::IconPicture& picture : pictures) {
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(samePixels(art::iconAsDrawn(picture), read));
        reader.jumpToNextImage();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, IcoFile,
    ::testing::Values(IcoCase{"Lorvex.ico", {{32, 8}}, art::programIcon},
                      IcoCase{"PicBut0.ico", {{32, 8}}, art::printIcon},
                      IcoCase{"PicBut2.ico", {{32, 4}}, art::exitIcon},
                      IcoCase{"PicBut3.ico", {{32, 4}, {16, 4}}, art::helpIcon},
                      IcoCase{"PicBut10.ico",
                              {{32, 4}, {16, 4}},
                              [] { return art::flagIcon(art::Flag::German); }},
                      IcoCase{"PicBut11.ico",
                              {{32, 4}, {16, 4}},
                              [] { return art::flagIcon(art::Flag::UnitedKingdom); }},
                      IcoCase{"PicBut12.ico",
                              {{32, 4}, {16, 4}},
                              [] { return art::flagIcon(art::Flag::Spanish); }},
                      IcoCase{"ErrPtnr.ico", {{50, 8}}, art::warningIcon}),
    [](const auto& info) { return QString(info.param.name).section('.', 0, 0).toStdString(); });

QRgb averageColour(const QImage& image, const QRect& area) {
    qint64 r = 0, g = 0, b = 0;
    // QRect's right and bottom are inclusive, so the loops cover width × height pixels; the mean
    // is truncated.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
        }
    }
    const qint64 n = qint64(area.width()) * area.height();
    return qRgb(int(r / n), int(g / n), int(b / n));
}

// Sum of absolute channel differences, from 0 to 765.
int colourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The desktop's icons: the 32-pixel one is the program's own icon pixel for pixel; the large one
// is the same emblem, transparent around it, drawn at its size rather than scaled up.
TEST(DesktopIcons, SmallIsTheProgramIconAndLargeIsTheSameEmblem) {
    const QImage small = decode(readArtwork("lorvex-32.png"), "png");
    EXPECT_TRUE(samePixels(art::iconAsDrawn(art::programIcon().first()),
                           small.convertToFormat(QImage::Format_ARGB32)));

    const QImage large =
        decode(readArtwork("lorvex-256.png"), "png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(large.size(), QSize(256, 256));
    EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(large.pixel(255, 255)), 0);
    // Scaled down to 32 pixels, it looks like the small icon: the same colours where the small
    // one is opaque.
    const QImage down = large.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage reference = art::iconAsDrawn(art::programIcon().first());
    // Only pixels opaque in both images count; more than 400 of the 1024 must be compared, and
    // fewer than a tenth of those may be more than 120 apart.
    int compared = 0, far = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(reference.pixel(x, y)) < 255 || qAlpha(down.pixel(x, y)) < 255)
                continue;
            ++compared;
            if (colourDistance(reference.pixel(x, y), down.pixel(x, y)) > 120)
                ++far;
        }
    }
    EXPECT_GT(compared, 400);
    EXPECT_LT(far, compared / 10);
}

// A child must tell the values apart at a glance: every value has its own colour, in every
// currency, and front and back of a note differ.
TEST(NoteSheet, EveryValueHasItsOwnColourAndTwoDifferentFaces) {
    // File names count the sheets from 1.
    for (int sheet = 1; sheet <= art::kCurrencyCount; ++sheet) {
        const QImage image = decode(readArtwork(QString("sheet_Lorvex%1.jpg").arg(sheet)), "jpeg");
        ASSERT_EQ(image.size(), QSize(900, 2320));
        QList<QRgb> fronts;
        for (int row = 0; row < art::kSheetRows; ++row) {
            // Each row's mean front colour must be more than 24 away from every earlier row's, so
            // each of the 45 pairs in a sheet is checked once.
            const QRgb front = averageColour(image, QRect(0, row * 232, 450, 232));
            for (int other = 0; other < fronts.size(); ++other)
                EXPECT_GT(colourDistance(front, fronts[other]), 24)
                    << "sheet " << sheet << ": rows " << other << " and " << row;
            fronts.append(front);
            const QImage f = image.copy(0, row * 232, 450, 232);
            const QImage b = image.copy(450, row * 232, 450, 232);
            // Border, corners and paper are shared; the middle must differ clearly.
            int differing = 0, samples = 0;
            // Every fourth pixel each way gives 58 × 113 = 6554 samples, and more than a tenth of
            // them must differ by over 60.
            for (int y = 0; y < 232; y += 4) {
                for (int x = 0; x < 450; x += 4) {
                    differing += colourDistance(f.pixel(x, y), b.pixel(x, y)) > 60;
                    ++samples;
                }
            }
            EXPECT_GT(differing, samples / 10) << "sheet " << sheet << " row " << row;
        }
    }
}

TEST(CoinStrip, BackHoldsTheSameCoinsInReverseOrder) {
    // The strips are mirror images in their coin layout: each slot's coin has the same size.
    const QImage front = art::drawCoinStrip(0);
    const QImage back = art::drawCoinStrip(1);
    // The top-left pixel is taken as the paper colour.
    const QRgb paper = front.pixel(0, 0);
    auto coinWidth = [&](const QImage& strip, int slot) {
        const int y = strip.height() / 2;
        // Eight equal slots of 146.25 px. On the middle row, a coin's width runs from the first to
        // the last pixel more than 30 away from paper, and is 0 when none is found.
        const int x0 = int(slot * 1170.0 / 8), x1 = int((slot + 1) * 1170.0 / 8);
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x) {
            if (colourDistance(strip.pixel(x, y), paper) > 30) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return last - first;
    };
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_NEAR(coinWidth(front, slot), coinWidth(back, 7 - slot), 2) << "slot " << slot;
    EXPECT_GT(coinWidth(front, 7), coinWidth(front, 0)) << "larger values, larger coins";
}

} // namespace
