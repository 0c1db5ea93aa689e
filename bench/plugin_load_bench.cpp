// Loading a currency (CreateObject, GetPicture by name, release) against the physical floor of
// that step: decoding the same JPEG bytes alone with libjpeg-turbo. The ratio is reported as a
// counter; the goal is at most 1.3.
#include "platform/com/Com.h"
#include "platform/com/ServerExports.h"

#include "JpegDecode.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <vector>

namespace {

QByteArray sheetBytes() {
    return bench::fileBytes(QStringLiteral(LORVEX_SHEET));
}

using bench::bareDecode;

int loadCurrency() {
    com::Ptr<com::IDispatch> object = com::CreateObject(QStringLiteral("Lorvex1.clsPicture"));
    com::Ptr<com::IPictureDisp> sheet =
        com::pictureOf(com::CallByName(object.get(), QStringLiteral("GetPicture"),
                                       {com::Variant::fromInt16(1), com::Variant::fromInt16(1)}));
    return sheet->width();
}

void BM_BareJpegDecode(benchmark::State& state) {
    const QByteArray bytes = sheetBytes();
    std::vector<unsigned char> pixels;
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDecode(bytes, pixels));
}
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);

void BM_CreateGetPictureRelease(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(loadCurrency());
}
BENCHMARK(BM_CreateGetPictureRelease)->Unit(benchmark::kMillisecond);

// Both steps alternately in one run, so that both see the same machine state.
void BM_LoadAgainstBareDecode(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QByteArray bytes = sheetBytes();
    std::vector<unsigned char> pixels;
    Clock::duration load{}, decode{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(loadCurrency());
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareDecode(bytes, pixels));
        auto t2 = Clock::now();
        load += t1 - t0;
        decode += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = std::chrono::duration<double, std::milli>(load).count() / n;
    state.counters["decode_ms"] = std::chrono::duration<double, std::milli>(decode).count() / n;
    state.counters["ratio"] = double(load.count()) / double(decode.count());
}
BENCHMARK(BM_LoadAgainstBareDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // A registration store of its own: the user's is never touched.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QByteArray plugin =
        QFile::encodeName(QDir(QStringLiteral(LORVEX_BIN_DIR)).filePath("Lorvex1.dll"));
    void* handle = dlopen(plugin.constData(), RTLD_NOW | RTLD_LOCAL);
    auto reg =
        handle ? com::serverExport<com::RegisterServerFn>(handle, "DllRegisterServer") : nullptr;
    if (!reg || reg() != com::S_OK) {
        std::fprintf(stderr, "cannot register %s\n", plugin.constData());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto unreg = com::serverExport<com::RegisterServerFn>(handle, "DllUnregisterServer");
    unreg();
    dlclose(handle);
    return 0;
}
