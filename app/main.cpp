#include "app/frmLorvex.h"
#include "errreport/ErrPtnr.h"

#include "platform/system/App.h"

#include "LorvexVersion.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sys::App::setTitle(QStringLiteral("Lorvex"));
    sys::App::setVersion(lorvex::version::Major, lorvex::version::Minor, lorvex::version::Revision);
    ErrPtnr::install();

    frmLorvex window;
    window.Form_Load();
    // The start-up window is shown also when its load was left early from the error dialog.
    window.show();
    return app.exec();
}
