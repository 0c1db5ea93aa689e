// Start-up and shut-down of the main window.
#include "app/frmLorvex.h"

#include <QCloseEvent>

void frmLorvex::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
}
