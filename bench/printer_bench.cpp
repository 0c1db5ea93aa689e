// One page of seven 70 x 36.4 mm notes with their cut lines: drawn and ended to a PDF-file
// printer, and repainted on a 1000-pixel-high preview box against one 60 Hz frame.
#include "platform/forms/PictureBox.h"
#include "platform/forms/QtPrinter.h"
#include "platform/runtime/Numbers.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Note size in millimetres; seven notes stacked make 254.8 mm of the column.
constexpr float NoteWidth = 70.0f, NoteHeight = 36.4f;
constexpr int Notes = 7;
constexpr float TopMarginMm = 5.0f;

// One picture, drawn once per benchmark and scaled onto every note of the page.
QImage testNote() {
    QImage note(450, 232, QImage::Format_RGB32);
    QPainter p(&note);
    p.fillRect(note.rect(), QColor(40, 120, 60));
    p.setPen(QPen(Qt::white, 6));
    p.drawRect(note.rect().adjusted(10, 10, -10, -10));
    p.drawEllipse(QPoint(225, 116), 80, 80);
    return note;
}

// The column of notes with its cut lines, as the sheet drawing lays it out.
void drawPage(forms::Surface& surface, float s, const QImage& note) {
    const float W = surface.ScaleWidth();
    const float H = surface.ScaleHeight();
    // H / s is the page height in millimetres, so this reduces to TopMarginMm * s, e.g. 5 units on
    // the printer at s = 1.
    const float top = H * (TopMarginMm / (H / s)); // the top margin in the surface's units
    // Centres the column: the leftover width is rounded to a whole number, then halved with
    // integer division, e.g. W = 200, s = 1 gives 130 and x = 65.
    float x = rt::CSng(rt::IntDiv(rt::CLng(W - s * NoteWidth), 2));
    float y = top;
    // The vertical cut lines run past the seven notes by 30 units.
    const float length = s * NoteHeight * Notes + 30;
    surface.Line(x, y, x, y + length, QColor(Qt::black));
    surface.Line(x + 2 + s * NoteWidth, y, x + 2 + s * NoteWidth, y + length, QColor(Qt::black));
    y = top + 10;
    surface.Line(x - 30, y, x + 30 + s * NoteWidth, y, QColor(Qt::black));
    // Notes start one unit below the top cut line; each later cut line falls on a note's lower
    // edge.
    y += 1;
    for (int k = 1; k <= Notes; ++k)
        surface.Line(x - 30, y + s * NoteHeight * k, x + 30 + s * NoteWidth, y + s * NoteHeight * k,
                     QColor(Qt::black));
    // Keeps the pictures one unit inside the left cut line.
    x += 1;
    for (int k = 1; k <= Notes; ++k) {
        surface.PaintPicture(note.copy(), x, y, s * NoteWidth, s * NoteHeight);
        y += s * NoteHeight;
    }
}

// The mean time of one iteration as a fraction of one frame at 60 Hz (16.7 ms).
void reportAgainstFrame(benchmark::State& state, std::chrono::steady_clock::time_point started) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // Guards the division; the result is mean seconds times 60, e.g. 8 ms gives 0.48.
    if (state.iterations() > 0)
        state.counters["per_60Hz_frame"] = elapsed.count() / double(state.iterations()) * 60.0;
}

void BM_PrintPageToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    auto printer = forms::QtPrinter::pdfFile(dir.filePath("page.pdf"), QPageSize(QPageSize::A4),
                                             QMarginsF(4.23, 4.23, 4.23, 4.23), 1200);
    // Millimetre units make s = 1 in drawPage mean one unit per millimetre.
    printer->setScaleMode(forms::scale::Millimeter);
    const QImage note = testNote();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Each iteration is a whole document, from Print to EndDoc.
        printer->Print();
        printer->setForeColor(QColor(192, 192, 192));
        drawPage(*printer, 1.0f, note);
        printer->EndDoc();
    }
    reportAgainstFrame(state, started);
}
BENCHMARK(BM_PrintPageToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewRepaint(benchmark::State& state) {
    constexpr double printableWidthMm = 201.5, printableHeightMm = 287.2;
    forms::PictureBox box;
    // Keeps the printable area's proportions, about 702 x 1000 pixels.
    box.resize(rt::CLng(1000 * printableWidthMm / printableHeightMm), 1000);
    box.show();
    QCoreApplication::processEvents();
    // About 3.48 units per millimetre for a 1000-unit height.
    const float scale = rt::CSng(box.ScaleHeight() / printableHeightMm);
    const QImage note = testNote();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Clears the previous pass so strokes do not pile up.
        box.Cls();
        drawPage(box, scale, note);
        // repaint paints at once, inside the timed loop.
        box.repaint();
    }
    reportAgainstFrame(state, started);
}
BENCHMARK(BM_PreviewRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Runs without a display unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
