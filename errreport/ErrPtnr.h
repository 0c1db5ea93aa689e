#pragma once
// The error report dialog: every trapped procedure of the program reports its run-time error
// here. The dialog logs the error protocol next to the program (or in the user's state folder
// when the program's folder is read-only), can print, save or mail it, and
// returns the user's choice of how the failing procedure goes on (see rt::Continuation).
#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

class ErrPtnr : public QDialog {
    Q_OBJECT
public:
    // The one dialog of the program: created hidden on first use, hidden between reports and
    // never destroyed.
    static ErrPtnr& instance();
    // Makes OnError the reporter of every error trap (rt::setReporter).
    static void install();

    // Reports the error that the calling trap is handling (rt::currentError) and returns the
    // continuation chosen: 0 retry, 1 ignore, 2 leave, 3 end.
    int16_t OnError(const QString& AktModul, const QString& AktProc);
    void SetProgInfo(const QString& Text);
    // The part of s before its first NUL; empty when s holds none.
    static QString LPSTRToVBString(QString s);

    // Tests fix the clock of the protocol's date line; an empty clock is the real local time.
    using Clock = std::function<QDateTime()>;
    static Clock setClockForTesting(Clock clock);

    // The form's controls, coordinates in twips as laid out by ArrangeFrames.
    forms::Frame* framComment;
    forms::Frame* framFehler;
    forms::Frame* framProgInfo;
    forms::Frame* framProtocol;
    forms::Frame* framContinue;
    QLabel* lblComment;
    forms::ControlArray<QLabel> lblErrTitel;
    forms::ControlArray<QLabel> lblError;
    QLabel* lblProgInfo;
    forms::ControlArray<QPushButton> cmdProtocol;
    forms::ControlArray<QPushButton> cmdContinue;

protected:
    // Escape and closing the window: the user has to pick a continuation button.
    void reject() override;

private:
    ErrPtnr();

    void cmdContinue_Click(int16_t Index);
    void ArrangeFrames();
    void BuildProtocol(QString& protocol);
    void cmdProtocol_Click(int16_t Index);
    void AppendProtocolLog();
    // The labels of the error that the calling trap is handling.
    void fillError(const QString& AktModul, const QString& AktProc);
    // Logs an error raised while the dialog shows another one, leaving the dialog as it is.
    void logWhileShown(const QString& AktModul, const QString& AktProc);

    void printProtocol(QString protocol);
    void saveProtocol(const QString& protocol);
    void mailProtocol(const QString& protocol);
    // Where the log and the saved protocol go: the program's folder, or the user's state folder
    // when the program's folder may not be written (a program installed for all users).
    static QString protocolFolder();
    // Creates the state folder when the protocol files go there; a failure raises 75.
    static void makeProtocolFolder();
    // The protocol folder and the program file's name with the given extension ("EPT", "ERR").
    static QString protocolPath(const QString& extension);
    // Runs one step of the report path; a failure is shown and the report goes on.
    void attempt(const QString& failureText, const std::function<void()>& step);

    int16_t ContinueIndex = 0;
    bool m_continued = false;
    bool m_reporting = false;

    friend struct ErrPtnrTesting;
};
