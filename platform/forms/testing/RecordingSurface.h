/*
 * Test doubles that stand in for a drawing surface and a printer, keeping each request in public
 * vectors so a test can read back its exact arguments. RecordingSurface only appends lines and
 * pictures, and its size is fixed at construction. RecordingPrinter reports settable paper,
 * printable area, offsets and resolution, converts millimetres into the current scale mode, and
 * counts copies and document ends. Setting fail makes every overriding printer method raise a
 * printer error before it reads or changes any state.
 */
#pragma once
// Test surfaces that record every request with its exact coordinates.
#include "platform/forms/Printer.h"
#include "platform/forms/Surface.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Gdi.h"

#include <QSize>
#include <QString>
#include <vector>

namespace forms::testing {

struct LineCall {
    float x1, y1, x2, y2;
    QColor color;
};

struct PictureCall {
    QImage picture;
    float x, y, width, height;
};

class RecordingSurface : public Surface {
public:
    // The width and height given here are returned unchanged by ScaleWidth and ScaleHeight; no
    // unit conversion is applied.
    RecordingSurface(float width, float height) : width(width), height(height) {}
    float ScaleWidth() override { return width; }
    float ScaleHeight() override { return height; }
    void Line(float x1, float y1, float x2, float y2, QColor color) override {
        lines.push_back({x1, y1, x2, y2, color});
    }
    void PaintPicture(const QImage& picture, float x, float y, float w, float h) override {
        pictures.push_back({picture, x, y, w, h});
    }

    float width, height;
    std::vector<LineCall> lines;
    std::vector<PictureCall> pictures;
};

// A printer of known paper, printable area and resolution that records what is printed.
// Sizes: paper in twips, printable area in millimetres, physical offsets in device dots.
class RecordingPrinter : public PrinterObject {
public:
    // The device context gets this object's deviceCaps as its query callback, which reads the
    // current offset fields each time it is called rather than copying them at construction.
    RecordingPrinter()
        : m_hdc(sys::acquireDeviceContext([this](int32_t index) { return deviceCaps(index); })) {}
    ~RecordingPrinter() override { sys::releaseDeviceContext(m_hdc); }
    // Copying is deleted because the destructor releases the handle, so two copies would release
    // the same handle twice.
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    int32_t paperWidthTwips = 11906, paperHeightTwips = 16838; // A4
    // In mode 1 the default width becomes 201.5 × 1440 / 25.4 ≈ 11423.6 through fromMm.
    double printableWidthMm = 201.5, printableHeightMm = 287.2;
    int32_t offsetXDots = 50, offsetYDots = 50;
    int32_t dpi = 300;
    bool fail = false; // every request raises 482, as without a printer

    int16_t copies = 1;
    int16_t mode = 1; // twips
    QColor foreColor{Qt::black};
    std::vector<LineCall> lines;
    std::vector<PictureCall> pictures;
    std::vector<QString> printed;      // each Print call; an empty line for Print()
    std::vector<QColor> printedColors; // the drawing colour of each Print call
    int endDocs = 0;
    std::vector<int16_t> copiesAtEndDoc;

    int16_t ScaleMode() override {
        check();
        return mode;
    }
    void setScaleMode(int16_t m) override {
        check();
        mode = m;
    }
    int32_t Width() override {
        check();
        return paperWidthTwips;
    }
    int32_t Height() override {
        check();
        return paperHeightTwips;
    }
    float ScaleWidth() override {
        check();
        return static_cast<float>(fromMm(printableWidthMm));
    }
    float ScaleHeight() override {
        check();
        return static_cast<float>(fromMm(printableHeightMm));
    }
    int32_t hDC() override {
        check();
        return m_hdc;
    }
    // Indexes 112 and 113 give the horizontal and vertical offsets, and every other index gives 0.
    // This calls check too, so with fail set the device-context callback raises as well.
    int32_t deviceCaps(int32_t index) override {
        check();
        return index == 112 ? offsetXDots : index == 113 ? offsetYDots : 0;
    }
    int16_t Copies() override {
        check();
        return copies;
    }
    void setCopies(int16_t c) override {
        check();
        // A count below 1 raises before anything is stored, so copies keeps its previous value.
        if (c < 1)
            rt::raiseError(rt::err::PrinterError,
                           QStringLiteral("The printer refuses a copy count of %1").arg(c));
        copies = c;
    }
    void setForeColor(QColor c) override {
        check();
        foreColor = c;
    }
    void Print() override {
        check();
        printed.emplace_back();
        printedColors.push_back(foreColor);
    }
    void Print(const QString& text) override {
        check();
        printed.push_back(text);
        printedColors.push_back(foreColor);
    }
    void Line(float x1, float y1, float x2, float y2, QColor color) override {
        check();
        lines.push_back({x1, y1, x2, y2, color});
    }
    void PaintPicture(const QImage& picture, float x, float y, float w, float h) override {
        check();
        pictures.push_back({picture, x, y, w, h});
    }
    void EndDoc() override {
        check();
        ++endDocs;
        // Recorded per EndDoc so that a test can see the copy count in force for each document.
        copiesAtEndDoc.push_back(copies);
    }

private:
    int32_t m_hdc;
    void check() const {
        if (fail)
            rt::raiseError(rt::err::PrinterError, QStringLiteral("No default printer is set up"));
    }
    // Converts a millimetre size into units of the current mode, and any mode not listed returns
    // millimetres unchanged. Mode 3 depends on dpi: 287.2 mm at 300 dpi is 287.2 × 300 / 25.4 ≈
    // 3392.1.
    double fromMm(double mm) const {
        switch (mode) {
        case 1:
            return mm * 1440.0 / 25.4;
        case 2:
            return mm * 72.0 / 25.4;
        case 3:
            return mm * dpi / 25.4;
        case 5:
            return mm / 25.4;
        case 7:
            return mm / 10.0;
        default:
            return mm;
        }
    }
};

} // namespace forms::testing
