#pragma once
// Test access to the dialog's private procedures, the application object, and a driver that
// works modal windows as a person would: it waits for the expected modal window and clicks.
#include "errreport/ErrPtnr.h"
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

inline void click(QAbstractButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
}

inline bool isDialog(QWidget* w) {
    return qobject_cast<ErrPtnr*>(w) != nullptr;
}
inline bool isMessageBox(QWidget* w) {
    return qobject_cast<QMessageBox*>(w) != nullptr;
}

// Steps run in order; each waits until the active modal window matches it. A step that waits
// longer than the timeout fails the test and hides the modal window so that the test ends.
class ModalDriver : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    explicit ModalDriver(int timeoutMs = 3000) : m_timeoutMs(timeoutMs) {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(5);
    }

    ModalDriver& when(Match match, Act act) {
        m_steps.push_back({std::move(match), std::move(act)});
        return *this;
    }
    // Shortcuts: click a button of the dialog; answer a message box with a button, keeping its
    // text.
    ModalDriver& dialogClicks(QPushButton& button) {
        return when(isDialog, [&button](QWidget*) { click(button); });
    }
    ModalDriver& messageAnswers(QMessageBox::StandardButton answer) {
        return when(isMessageBox, [this, answer](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            messages.push_back(box->text());
            QAbstractButton* button = box->button(answer);
            ASSERT_NE(button, nullptr);
            click(*button);
        });
    }

    bool finished() const { return m_steps.empty() && !m_pending; }

    std::vector<QString> messages;

private:
    struct Step {
        Match match;
        Act act;
    };

    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (m_givenUp) {
            // Whatever comes up now is closed, so that the test ends and reports.
            if (w && w->isVisible())
                w->hide();
            return;
        }
        if (m_pending || m_steps.empty()) {
            m_waitedMs = 0;
            return;
        }
        if (!w || !w->isVisible() || !m_steps.front().match(w)) {
            m_waitedMs += 5;
            if (m_waitedMs > m_timeoutMs) {
                ADD_FAILURE() << "no matching modal window within " << m_timeoutMs << " ms, "
                              << m_steps.size() << " steps left";
                m_steps.clear();
                m_givenUp = true;
            }
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_pending = true;
        // Acted on from its own call, so that a nested modal window does not block this poll.
        QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(w), step] {
            m_pending = false;
            if (target)
                step.act(target);
        });
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    bool m_pending = false;
    bool m_givenUp = false;
    int m_timeoutMs;
    int m_waitedMs = 0;
};

} // namespace errtest
