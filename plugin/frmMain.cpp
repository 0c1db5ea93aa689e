/*
 * Load decodes the embedded sheet into a new picture tied to the library's live count, and Unload
 * drops the control, so each load gives a fresh picture.
 */
#include "plugin/frmMain.h"

#include "plugin/Module.h"
#include "resources/forms.h"

namespace plugin {

frmMain& frmMain::instance() {
    thread_local frmMain form;
    return form;
}

void frmMain::Load() {
    if (isLoaded())
        return;
    auto image = std::make_unique<Image>();
    image->Picture = com::LoadPictureFromBytes(
        sys::findResource(res::forms(), QStringLiteral("FORM"), QStringLiteral("frmMain.Image1")),
        &lives());
    Image1 = std::move(image);
}

void frmMain::Unload() {
    Image1.reset();
}

} // namespace plugin
