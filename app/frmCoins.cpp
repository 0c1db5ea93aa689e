/*
 * Creates the single frmCoins on first use and deletes it in a post routine of the application. On
 * construction it fills imgCoins with the front and back coin pictures at indices 0 and 1.
 */
#include "app/frmCoins.h"

#include "app/Pictures.h"

#include <QCoreApplication>

namespace {
frmCoins* g_instance = nullptr;

void discard() {
    delete g_instance;
    g_instance = nullptr;
}
} // namespace

frmCoins& frmCoins::instance() {
    if (!g_instance) {
        g_instance = new frmCoins;
        // Widgets must go before the application object does.
        qAddPostRoutine(discard);
    }
    return *g_instance;
}

bool frmCoins::isLoaded() {
    // True from the first instance() call until the post routine has deleted the form.
    return g_instance != nullptr;
}

frmCoins::frmCoins() {
    const char* names[] = {"coins_front", "coins_back"};
    for (int16_t i = 0; i < 2; ++i) {
        auto* image = new forms::ImageControl(this);
        image->setPicture(pictures::load(QString::fromLatin1(names[i])));
        imgCoins.add(i, image);
    }
}
