#include "app/frmLorvex.h"

#include "platform/system/App.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sys::App::setTitle(QStringLiteral("Lorvex"));
    sys::App::setVersion(2, 10, 244);

    frmLorvex window;
    window.SizeNotes();
    window.NoteIndex = 1;
    window.ScaleFactor();
    window.show();
    return app.exec();
}
