// The main window's layout: background tiles, tool strip and buttons, the preview page with its
// shadow, the selection frame.
#include "app/frmLorvex_layout.h"

#include "app/frmLorvex.h"
#include "platform/forms/Printer.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"

#include <QScreen>

namespace layout {

// The left edge is W - 1.15B, so the strip's right edge meets W: W 800 and B 40 give left 754 and
// width 46.
Box toolStrip(double W, double H, double B) {
    return {W - 1.15 * B, 0, 1.15 * B, H + 6};
}

// With h 40, index 0 sits at 3, 2 at 110, 3 at 150, 10 at 303, 11 at 343 and 12 at 383.
double toolButtonTop(int16_t index, double h) {
    if (index == 0)
        return 3;
    if (index == 2 || index == 3)
        return index * h + 30;
    return (index - 2.5) * h + 3;
}

// A printable area of 201.5 x 287.2 with margins 5, 5, 5 and 6 gives 298.2 / 211.5, about 1.41.
float sheetRatio(double PW, double PH, int16_t ML, int16_t MR, int16_t MT, int16_t MB) {
    return rt::CSng(rt::FDiv(PH + MT + MB, PW + ML + MR));
}

// With H 600 and r 1.41 the page is 390 wide and about 550 high, with its top at 12.
Box page(double W, double H, float r) {
    return {0.05 * W, 0.02 * H, 0.65 * H, 0.65 * H * r};
}

// The frame's left edge lies 15 % of the page width past the page's right edge.
QPointF selectionFrame(const QRect& page) {
    return {page.left() + 1.15 * page.width(), static_cast<double>(page.top())};
}

QRect toPixels(const Box& box) {
    return QRect(rt::CLng(box.left), rt::CLng(box.top), rt::CLng(box.width), rt::CLng(box.height));
}

std::vector<QPoint> backgroundTiles(int screenWidth, int screenHeight, int tileWidth,
                                    int tileHeight) {
    std::vector<QPoint> tiles;
    // A zero step would never reach the bound.
    if (tileWidth <= 0 || tileHeight <= 0)
        return tiles;
    // The steps are 16-bit additions through rt::Add16. A 1920-wide screen with 640-wide tiles
    // gives columns at 0, 640, 1280 and 1920.
    for (int16_t y = 0; y <= screenHeight; y = rt::Add16(y, tileHeight))
        for (int16_t x = 0; x <= screenWidth; x = rt::Add16(x, tileWidth))
            tiles.emplace_back(x, y);
    return tiles;
}

} // namespace layout

// A minimised window is neither repainted nor laid out. Otherwise the form is tiled with imgHG
// while AutoRedraw is set, then the controls are placed, and the option of the current NoteIndex
// is set once more.
void frmLorvex::Form_ReSize() {
    rt::Trap trap{"frmLorvex", "Form_ReSize"};
    trap.body([&] {
        bool minimised = false;
        std::vector<QPoint> tiles;
        trap.line(50010, [&] { minimised = isMinimized(); });
        if (minimised)
            return;
        trap.line(50020, [&] { AutoRedraw = true; });
        trap.line(50030, [&] {
            const QSize screenSize = screen()->geometry().size();
            tiles = layout::backgroundTiles(screenSize.width(), screenSize.height(), imgHG->width(),
                                            imgHG->height());
        });
        for (const QPoint& at : tiles)
            trap.line(50040, [&] { PaintPicture(imgHG->Picture(), at.x(), at.y()); });
        trap.line(50050, [&] { AutoRedraw = false; });
        trap.line(50060, [&] { positionieren(); });
        trap.line(50070, [&] { optIndex(NoteIndex).setValue(true); });
    });
}

void frmLorvex::positionieren() {
    rt::Trap trap{"frmLorvex", "positionieren"};
    trap.body([&] {
        bool minimised = false;
        float r = 0;
        trap.line(50010, [&] { minimised = isMinimized(); });
        if (minimised)
            return;
        trap.line(50020, [&] {
            lblToolbar->setGeometry(
                layout::toPixels(layout::toolStrip(width(), height(), PicBut(0).width())));
        });
        trap.line(50030, [&] { lblToolbar->setVisible(true); });
        // Trap line numbers go in pairs per button, move then show: 50040 and 50050 for button 0,
        // up to 50140 and 50150 for button 12.
        int lineNumber = 50040;
        for (int16_t i : {0, 2, 3, 10, 11, 12}) {
            trap.line(lineNumber, [&] {
                QWidget& button = PicBut(i);
                button.move(layout::toPixels({lblToolbar->x() + 4.0,
                                              layout::toolButtonTop(i, button.height()), 0, 0})
                                .topLeft());
            });
            trap.line(lineNumber + 10, [&] { PicBut(i).setVisible(true); });
            lineNumber += 20;
        }
        // Must come first: it puts the printer in millimetres and sets the margins that sheetRatio
        // reads.
        trap.line(50160, [&] { ScaleFactor(); });
        trap.line(50170, [&] {
            r = layout::sheetRatio(forms::Printer().ScaleWidth(), forms::Printer().ScaleHeight(),
                                   MarginLeft, MarginRight, MarginTop, MarginBottom);
        });
        trap.line(50180,
                  [&] { Bild->setGeometry(layout::toPixels(layout::page(width(), height(), r))); });
        // The shadow is the page's rectangle moved 10 pixels right and down, behind it.
        trap.line(50190, [&] { shpBlatt(0).setGeometry(Bild->geometry().translated(10, 10)); });
        // Preview units per printer millimetre. It is taken after Bild has its new size and before
        // RepaintPreview uses it as the scale.
        trap.line(50200, [&] {
            PreviewScale = rt::CSng(rt::FDiv(Bild->ScaleHeight(), forms::Printer().ScaleHeight()));
        });
        trap.line(50210, [&] { RepaintPreview(); });
        trap.line(50220, [&] { Bild->setVisible(true); });
        trap.line(50230, [&] {
            const QPointF at = layout::selectionFrame(Bild->geometry());
            Frame1->move(layout::toPixels({at.x(), at.y(), 0, 0}).topLeft());
        });
        trap.line(50240, [&] { Frame1->setVisible(true); });
    });
}
