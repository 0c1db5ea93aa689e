#pragma once
// Test access to the dialog's private procedures, the application object, and a driver that
// works modal windows as a person would: it waits for the expected modal window and clicks.
#include "errreport/ErrPtnr.h"
#include "platform/forms/testing/ModalDriver.h"
#include "platform/forms/testing/TestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

struct ErrPtnrTesting {
    static void ArrangeFrames(ErrPtnr& d) { d.ArrangeFrames(); }
    static void BuildProtocol(ErrPtnr& d, QString& protocol) { d.BuildProtocol(protocol); }
    static QString protocolPath(const QString& extension) {
        return ErrPtnr::protocolPath(extension);
    }
};

namespace errtest {

inline QApplication& app() {
    return forms::testing::testApp();
}

// The program's dialog, in a running application.
inline ErrPtnr& dialog() {
    app();
    return ErrPtnr::instance();
}

using forms::testing::click;

inline bool isDialog(QWidget* w) {
    return qobject_cast<ErrPtnr*>(w) != nullptr;
}
inline bool isMessageBox(QWidget* w) {
    return qobject_cast<QMessageBox*>(w) != nullptr;
}

// The modal-window driver with shortcuts for this dialog: click one of its buttons; answer a
// message box with a button, keeping its text.
class ModalDriver : public forms::testing::ModalDriver {
public:
    using forms::testing::ModalDriver::ModalDriver;

    ModalDriver& when(Match match, Act act) {
        forms::testing::ModalDriver::when(std::move(match), std::move(act));
        return *this;
    }
    ModalDriver& dialogClicks(QPushButton& button) {
        when(isDialog, [&button](QWidget*) { click(button); });
        return *this;
    }
    ModalDriver& messageAnswers(QMessageBox::StandardButton answer) {
        when(isMessageBox, [this, answer](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            messages.push_back(box->text());
            QAbstractButton* button = box->button(answer);
            ASSERT_NE(button, nullptr);
            click(*button);
        });
        return *this;
    }

    std::vector<QString> messages;
};

} // namespace errtest
