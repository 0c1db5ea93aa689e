#pragma once
// Works modal windows as a person would: each step waits until the active modal window matches
// it, then acts on it (clicks a button, reads a text). A step that waits longer than the timeout
// fails the test and hides the modal window, so that the test ends and reports. Or, with
// onEveryWindow, acts on each modal window and pop-up menu as it comes up, however many come;
// one still up after the timeout is closed and fails the test.
#include <QAbstractButton>
#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace forms::testing {

inline void click(QAbstractButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
}

class ModalDriver : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    explicit ModalDriver(int timeoutMs = 3000) : m_timeoutMs(timeoutMs) {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(PollMs);
    }

    ModalDriver& when(Match match, Act act) {
        m_steps.push_back({std::move(match), std::move(act)});
        return *this;
    }
    // A modal window still open the timeout after the last step fails the test and is hidden.
    ModalDriver& closingLeftovers() {
        m_closeLeftovers = true;
        return *this;
    }

    ModalDriver& onEveryWindow(Act act) {
        m_every = std::move(act);
        return *this;
    }

    bool finished() const { return m_steps.empty() && !m_pending; }

private:
    static constexpr int PollMs = 5;
    struct Step {
        Match match;
        Act act;
    };

    // Each new window once; the same window up too long is closed.
    void pollEvery() {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w) {
            m_current = nullptr;
            m_waitedMs = 0;
            return;
        }
        if (w != m_current) {
            m_current = w;
            m_waitedMs = 0;
            // Acting may open the next window; the poll must keep running meanwhile.
            QTimer::singleShot(0, w, [this, target = QPointer<QWidget>(w)] {
                if (target)
                    m_every(target);
            });
            return;
        }
        m_waitedMs += PollMs;
        if (m_waitedMs > m_timeoutMs) {
            ADD_FAILURE() << "a window was left open: " << w->metaObject()->className();
            w->close();
            m_waitedMs = 0;
        }
    }

    void poll() {
        if (m_every) {
            pollEvery();
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        const bool up = w && w->isVisible();
        if (m_givenUp) {
            // Whatever comes up now is closed, so that the test ends and reports.
            if (up)
                w->hide();
            return;
        }
        if (m_pending || (m_steps.empty() && !(m_closeLeftovers && up))) {
            m_waitedMs = 0;
            return;
        }
        if (m_steps.empty() || !up || !m_steps.front().match(w)) {
            m_waitedMs += PollMs;
            if (m_waitedMs > m_timeoutMs) {
                if (m_steps.empty()) {
                    ADD_FAILURE() << "a modal window was left open: "
                                  << w->metaObject()->className();
                    w->hide();
                    m_waitedMs = 0;
                    return;
                }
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
    bool m_closeLeftovers = false;
    Act m_every;
    QWidget* m_current = nullptr;
    int m_timeoutMs;
    int m_waitedMs = 0;
};

} // namespace forms::testing
