// The currency plug-ins: loading the chosen currency's sheet.
#include "app/frmLorvex.h"

#include "platform/runtime/Trap.h"

void frmLorvex::CreatePicture() {
    rt::Trap trap{"frmLorvex", "CreatePicture"};
    trap.body([] {});
}
