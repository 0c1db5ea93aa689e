#include "app/Globals.h"
#include "app/frmLorvex.h"
#include "errreport/ErrPtnr.h"

#include "platform/forms/DialogLanguage.h"

#include "platform/system/App.h"

#include "LorvexVersion.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sys::App::setTitle(QStringLiteral("Lorvex"));
    sys::App::setVersion(lorvex::version::Major, lorvex::version::Minor, lorvex::version::Revision);
    ErrPtnr::install();
    // Qt's standard dialogs (the PDF printer's save dialog) speak the interface language.
    forms::setInterfaceLanguage([] {
        static const char* const codes[] = {"de", "en", "es", "it"};
        const int k = LangOffset / 1000;
        return QString::fromLatin1(k >= 0 && k < 4 ? codes[k] : codes[0]);
    });

    frmLorvex window;
    window.Form_Load();
    // The start-up window is shown also when its load was left early from the error dialog.
    window.show();
    return app.exec();
}
