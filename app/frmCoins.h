#pragma once
// The never-shown form that holds the two coin strips: imgCoins(0) the fronts, imgCoins(1) the
// backs of the same eight coins in the reverse order. Created and loaded on first use; stays
// loaded until the program ends.
#include "platform/forms/ControlArray.h"
#include "platform/forms/ImageControl.h"

#include <QWidget>

class frmCoins : public QWidget {
    Q_OBJECT
public:
    // The one instance, created (and its pictures decoded) on the first call.
    static frmCoins& instance();
    // Whether the first call has happened.
    static bool isLoaded();

    forms::ControlArray<forms::ImageControl> imgCoins;

private:
    frmCoins();
};
