/*
 * Lists every shipped picture as a file name paired with a function that draws and encodes it, so
 * nothing is rendered until that function runs. writeArtwork walks the list in order, renders each
 * entry and writes it through QSaveFile, which replaces the target only on a successful commit.
 * The first failure throws and ends the walk, and files already written stay in place.
 */
#include "Artwork.h"

#include "Bitmaps.h"
#include "BmpEncoder.h"
#include "CoinStrips.h"
#include "IcoEncoder.h"
#include "Icons.h"
#include "JpegOutput.h"
#include "NoteSheets.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace art {

namespace {

constexpr int kSheetDpi = 300;
constexpr int kCoinDpi = 165; // the strip prints about 181 mm wide
constexpr int kJpegQuality = 92;

// Encodes into an in-memory buffer. Converting to ARGB32 first means the PNG always gets 32-bit
// pixels with alpha, whatever format the drawing came in.
QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode a PNG picture");
    return bytes;
}

} // namespace

QList<ArtworkFile> artworkFiles() {
    QList<ArtworkFile> files;
    for (int c = 0; c < kCurrencyCount; ++c) {
        // Captures c by value, so each entry draws its own sheet. Names count from 1, so c = 0
        // gives sheet_Lorvex1.jpg.
        files.append({QString("sheet_Lorvex%1.jpg").arg(c + 1), [c] {
                          return encodeProgressiveJpeg(drawSheet(c), kSheetDpi, kJpegQuality);
                      }});
    }
    files.append({"coins_front.jpg",
                  [] { return encodeProgressiveJpeg(drawCoinStrip(0), kCoinDpi, kJpegQuality); }});
    files.append({"coins_back.jpg",
                  [] { return encodeProgressiveJpeg(drawCoinStrip(1), kCoinDpi, kJpegQuality); }});
    files.append({"Lorvex.ico", [] { return encodeIco(programIcon()); }});
    // The desktop's icon theme: the program's own 32-pixel icon, and a large rendering of it.
    files.append({"lorvex-32.png", [] { return encodePng(iconAsDrawn(programIcon().first())); }});
    files.append({"lorvex-256.png", [] { return encodePng(programIconLarge(256)); }});
    files.append({"PicBut0.ico", [] { return encodeIco(printIcon()); }});
    files.append({"PicBut2.ico", [] { return encodeIco(exitIcon()); }});
    files.append({"PicBut3.ico", [] { return encodeIco(helpIcon()); }});
    files.append({"PicBut10.ico", [] { return encodeIco(flagIcon(Flag::German)); }});
    files.append({"PicBut11.ico", [] { return encodeIco(flagIcon(Flag::UnitedKingdom)); }});
    files.append({"PicBut12.ico", [] { return encodeIco(flagIcon(Flag::Spanish)); }});
    files.append({"ErrPtnr.ico", [] { return encodeIco(warningIcon()); }});
    files.append({"imgHG.bmp", [] { return encodeBmp(backgroundTile(), BmpCompression::Rle4); }});
    files.append({"Image2.bmp", [] { return encodeBmp(aboutPicture(), BmpCompression::Rle8); }});
    // Indices 0 to 2 are converted to Flag directly, giving imgLang0.bmp to imgLang2.bmp.
    for (int i = 0; i < 3; ++i) {
        files.append({QString("imgLang%1.bmp").arg(i),
                      [i] { return encodeBmp(languageFlag(Flag(i)), BmpCompression::None); }});
    }
    return files;
}

void writeArtwork(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create " + folder.toStdString());
    for (const ArtworkFile& file : artworkFiles()) {
        const QString path = QDir(folder).filePath(file.name);
        QSaveFile out(path);
        // The short-circuit order matters: write returns a negative count on error, and commit
        // moves the data into place only after open and write have succeeded.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.make()) < 0 || !out.commit())
            throw std::runtime_error("cannot write " + path.toStdString());
    }
}

} // namespace art
