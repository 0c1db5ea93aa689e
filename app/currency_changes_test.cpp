// A thousand currency changes in the main window, as a user makes them: every change creates the
// plug-in object, decodes its sheet, hands it to the picture clip and repaints the preview. The
// resident memory after the last 500 changes must be where it was after the first 500.
#include "app/testing/frmLorvexTesting.h"

#include "app/Globals.h"
#include "app/modRegDLL.h"
#include "platform/forms/Printer.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/App.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new forms::testing::TestAppEnvironment);

constexpr int kChanges = 1000;
constexpr long kAllowedGrowth = 20L << 20;

long residentBytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

TEST(CurrencyChanges, AThousandChangesLeaveTheResidentMemoryFlat) {
    forms::setPrinter(std::make_unique<forms::testing::RecordingPrinter>());
    rt::testing::NoReports reporter;
    // The program's folder is the build's, with the three currencies.
    sys::App::setPathForTesting(qEnvironmentVariable("LORVEX_BIN_DIR"));
    {
        frmLorvexTesting form;
        form.SizeNotes();
        form.NoteIndex = 1;
        form.AddPicture();
        const int currencies = form.cmbAuswahl->ListCount();
        ASSERT_EQ(currencies, 3);
        // The first currency is loaded before the window first shows, as at start-up.
        form.cmbAuswahl->setListIndex(0);
        form.resize(800, 600);
        form.show();

        long afterFirstHalf = 0;
        QImage previous = form.Bild->image();
        for (int k = 1; k <= kChanges; ++k) {
            form.cmbAuswahl->setListIndex(k % currencies);
            QCoreApplication::processEvents();
            if (k == kChanges / 2)
                afterFirstHalf = residentBytes();
            if (k <= currencies) {
                // Each currency brings its own sheet onto the page.
                EXPECT_NE(form.Bild->image(), previous) << k;
                previous = form.Bild->image();
            }
        }
        const long atTheEnd = residentBytes();
        ASSERT_GT(afterFirstHalf, 0);
        std::printf("resident memory after %d changes: %ld MB, after %d: %ld MB\n", kChanges / 2,
                    afterFirstHalf >> 20, kChanges, atTheEnd >> 20);
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer keeps freed memory in quarantine, so the resident size grows by
        // design; its leak check at the end of the process takes the place of this bound.
#else
        EXPECT_LT(atTheEnd - afterFirstHalf, kAllowedGrowth);
#endif
        for (int i = 0; i < form.lstFiles->ListCount(); ++i)
            RegServe(AppPath + u'/' + form.lstFiles->List(i), false);
    }
    EXPECT_TRUE(reporter.reports.empty());
    forms::setPrinter(nullptr);
}
