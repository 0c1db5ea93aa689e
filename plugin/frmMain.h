#pragma once
// The form that carries the currency's sheet: never shown; its image control Image1 gets a fresh
// picture from the embedded sheet data whenever the form is loaded.
#include "platform/com/Picture.h"
#include "platform/com/Ptr.h"

#include <memory>

namespace plugin {

class frmMain {
public:
    struct Image {
        com::Ptr<com::IPictureDisp> Picture;
    };

    // This thread's instance, created on first use.
    static frmMain& instance();

    // Creates the controls; Image1 decodes the embedded sheet (run-time error 481 when the data
    // is no picture). Loading a loaded form does nothing.
    void Load();
    // Destroys the controls.
    void Unload();
    bool isLoaded() const { return Image1 != nullptr; }

    std::unique_ptr<Image> Image1;
};

} // namespace plugin
