// The window's texts in the chosen language.
#include "app/frmLorvex.h"

#include "platform/runtime/Trap.h"

void frmLorvex::Sprache() {
    rt::Trap trap{"frmLorvex", "Sprache"};
    trap.body([] {});
}
