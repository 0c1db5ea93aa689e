// The main window as a user meets it, with the three currencies of the build:
// - a currency change (create the object, GetPicture, the picture clip, the preview repaint)
//   against decoding the same sheet alone with libjpeg-turbo;
// - the preview repaint of a 1920 x 1080 window against one frame at 60 Hz (16.7 ms);
// - the start-up to the first painted preview (about box closed at once) against decoding the
//   three sheets alone.
// Ratios are counters, measured in one run with both sides alternating.
#include "app/frmInfo.h"
#include "app/testing/frmLorvexTesting.h"

#include "JpegDecode.h"
#include "LorvexVersion.h"
#include "platform/forms/Printer.h"
#include "platform/forms/QtPrinter.h"
#include "platform/runtime/Trap.h"
#include "platform/system/App.h"
#include "platform/system/RegistrationHelper.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

QByteArray sheetOf(const QString& file) {
    // "Lorvex2.dll" was built from sheet_Lorvex2.jpg.
    return bench::fileBytes(QStringLiteral(LORVEX_ARTWORK_DIR "/sheet_") +
                            file.left(file.indexOf(u'.')) + QStringLiteral(".jpg"));
}

int g_errors = 0;

// A window with its currencies listed, the first one loaded and laid out at width x height.
std::unique_ptr<frmLorvexTesting> openWindow(int width, int height) {
    auto form = std::make_unique<frmLorvexTesting>();
    form->SizeNotes();
    form->NoteIndex = 1;
    form->AddPicture();
    form->cmbAuswahl->setListIndex(0);
    form->resize(width, height);
    form->show();
    QCoreApplication::processEvents();
    return form;
}

void BM_CurrencyChangeAgainstBareDecode(benchmark::State& state) {
    auto form = openWindow(1024, 768);
    const int n = form->cmbAuswahl->ListCount();
    if (n == 0) {
        state.SkipWithError("no currency listed");
        return;
    }
    std::vector<QByteArray> sheets;
    for (int i = 0; i < n; ++i)
        sheets.push_back(sheetOf(form->lstFiles->List(i)));
    std::vector<unsigned char> pixels;
    Clock::duration change{}, decode{};
    int k = 0;
    const int errorsBefore = g_errors;
    for (auto _ : state) {
        k = (k + 1) % n;
        const auto t0 = Clock::now();
        form->cmbAuswahl->setListIndex(k);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bench::bareDecode(sheets[k], pixels));
        const auto t2 = Clock::now();
        change += t1 - t0;
        decode += t2 - t1;
    }
    const double iterations = double(state.iterations());
    state.counters["change_ms"] = ms(change) / iterations;
    state.counters["decode_ms"] = ms(decode) / iterations;
    state.counters["ratio"] = double(change.count()) / double(decode.count());
    if (g_errors != errorsBefore)
        state.SkipWithError("the window reported errors");
}
BENCHMARK(BM_CurrencyChangeAgainstBareDecode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// RepaintPreview draws notes of value 1 onto Bild at its PreviewScale; repaint() puts the page
// on the screen.
void BM_PreviewRepaint1920x1080(benchmark::State& state) {
    auto form = openWindow(1920, 1080);
    const int errorsBefore = g_errors;
    Clock::duration total{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        form->RepaintPreview();
        form->Bild->repaint();
        total += Clock::now() - t0;
    }
    const double perRepaint = ms(total) / double(state.iterations());
    state.counters["repaint_ms"] = perRepaint;
    state.counters["per_60Hz_frame"] = perRepaint / (1000.0 / 60.0);
    state.counters["page_px"] = form->Bild->height();
    if (g_errors != errorsBefore)
        state.SkipWithError("the window reported errors");
}
BENCHMARK(BM_PreviewRepaint1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole layout of a 1920 x 1080 window: tool strip, page, its scale, the repaint.
void BM_Layout1920x1080(benchmark::State& state) {
    auto form = openWindow(1920, 1080);
    const int errorsBefore = g_errors;
    Clock::duration total{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        form->positionieren();
        form->Bild->repaint();
        total += Clock::now() - t0;
    }
    const double perLayout = ms(total) / double(state.iterations());
    state.counters["layout_ms"] = perLayout;
    state.counters["per_60Hz_frame"] = perLayout / (1000.0 / 60.0);
    if (g_errors != errorsBefore)
        state.SkipWithError("the window reported errors");
}
BENCHMARK(BM_Layout1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

// Form_Load as the program runs it, the about box closed as soon as it is up, until the first
// preview is on the screen; then the window is closed as the user closes it.
void BM_StartUpAgainstBareDecode(benchmark::State& state) {
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<frmInfo*>(QApplication::activeModalWidget()))
            box->ok->click();
    });
    closer.start();
    std::vector<QByteArray> sheets;
    std::vector<unsigned char> pixels;
    Clock::duration startUp{}, decode{};
    const int errorsBefore = g_errors;
    int listed = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto form = std::make_unique<frmLorvexTesting>();
        form->Form_Load();
        form->Bild->repaint();
        const auto t1 = Clock::now();
        listed = form->cmbAuswahl->ListCount();
        if (sheets.empty())
            for (int i = 0; i < form->lstFiles->ListCount(); ++i)
                sheets.push_back(sheetOf(form->lstFiles->List(i)));
        const auto t2 = Clock::now();
        for (const QByteArray& sheet : sheets)
            benchmark::DoNotOptimize(bench::bareDecode(sheet, pixels));
        const auto t3 = Clock::now();
        // Unregisters the plug-ins, as closing the window does (outside the measured time), and
        // ends the registration helper, so each start begins without one, as a program does.
        int16_t cancel = 0;
        form->Form_QueryUnload(cancel, 0);
        sys::EndIdleRegistrationHelper();
        startUp += t1 - t0;
        decode += t3 - t2;
    }
    const double iterations = double(state.iterations());
    state.counters["startup_ms"] = ms(startUp) / iterations;
    state.counters["decode3_ms"] = ms(decode) / iterations;
    state.counters["ratio"] = double(startUp.count()) / double(decode.count());
    state.counters["currencies"] = listed;
    if (g_errors != errorsBefore)
        state.SkipWithError("the start-up reported errors");
}
BENCHMARK(BM_StartUpAgainstBareDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's registration store, settings and temporary files are never touched.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QString dir = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(dir));
    }
    QApplication app(argc, argv);
    sys::App::setTitle(QStringLiteral("Lorvex"));
    sys::App::setVersion(lorvex::version::Major, lorvex::version::Minor, lorvex::version::Revision);
    // The program's folder: the build's, with its three currencies.
    sys::App::setPathForTesting(QStringLiteral(LORVEX_BIN_DIR));
    // A4 on a PDF file stands for the default printer.
    QTemporaryDir out;
    forms::setPrinter(forms::QtPrinter::pdfFile(out.filePath(QStringLiteral("page.pdf")),
                                                QPageSize(QPageSize::A4),
                                                QMarginsF(3.53, 3.53, 3.53, 3.53), 1200));
    rt::setReporter([](const QString& module, const QString& procedure) {
        ++g_errors;
        std::fprintf(stderr, "error %d in %s.%s line %d\n", rt::currentError().number,
                     qPrintable(module), qPrintable(procedure), rt::currentError().line);
        return int16_t(rt::Leave);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::setPrinter(nullptr);
    return 0;
}
