// The dialog's form, its layout and the report entry with the continuation choice.
#include "errreport/ErrPtnr.h"

#include "platform/forms/Fonts.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Twips.h"
#include "platform/runtime/Guarded.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/system/App.h"
#include "platform/system/Resources.h"
#include "resources/errptnr.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <cstdio>
#include <exception>
#include <iterator>
#include <utility>

namespace {

using forms::px;
using forms::twips;

// Converts a rectangle given in twips to pixels through px, so all layout values in this file can
// stay in twips.
void placeTwips(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// The width of every frame in twips; ArrangeFrames takes the form's client width from framFehler,
// so all frames and the form share this width.
constexpr double FrameWidth = 7215;

// Frames are red-captioned and placed at the origin; only their height differs, and ArrangeFrames
// moves each one down to its place later.
forms::Frame* makeFrame(QWidget* form, const QString& caption, double height) {
    auto* frame = new forms::Frame(caption, form);
    frame->setForeColor(QColor(255, 0, 0));
    placeTwips(frame, 0, 0, FrameWidth, height);
    return frame;
}

// Plain text keeps characters such as '<' or '&' in module names or error descriptions from being
// read as markup.
forms::Label* makeLabel(QWidget* frame, const QString& text, double left, double top, double width,
                        double height) {
    auto* label = new forms::Label(text, frame);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(label, left, top, width, height);
    return label;
}

// Built once and shared; ArrangeFrames sets it on lblComment each time the form is arranged.
const QString& commentText() {
    static const QString text =
        QStringLiteral("There is a problem. Please contact the author if this problem appears "
                       "again.\r\nEs liegt ein Problem vor, mit dem Sie sich an den technischen "
                       "Support wenden sollten, falls es wiederholt auftritt.");
    return text;
}

// The buttons were made for a font a little narrower than the dialog's: their captions take the
// largest size up to the dialog's 8.25 points at which every caption fits its button.
QFont buttonFont() {
    // A throwaway button of the real buttons' size (1335 x 495 twips), used only to ask the style
    // how much of that width is left for the caption.
    QPushButton probe;
    placeTwips(&probe, 0, 0, 1335, 495);
    QStyleOptionButton option;
    option.initFrom(&probe);
    // The contents rectangle excludes the style's bevel and margins, so a caption that fits it is
    // shown without clipping.
    const int buttonRoom =
        probe.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &probe).width();
    // The captions without their '&' mnemonics, since the marker takes no width once drawn as an
    // underline.
    const QString captions[] = {
        QStringLiteral("Drucken/Print"),
        QStringLiteral("Speichern/Save"),
        QStringLiteral("EMail"),
        QStringLiteral("Wiederholen Retry"),
        QStringLiteral("Ignorieren   Ignore"),
        QStringLiteral("Abbrechen Cancel"),
        QStringLiteral("Beenden       End"),
    };

    // Steps down by a quarter point from 8.25 to 6.0 and stops at the first size where all seven
    // captions fit. If none fits, the font keeps 6.0, the last size set before the loop ended.
    QFont font = forms::formFont(8.25);
    for (double size = 8.25; size >= 6.0; size -= 0.25) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const QString& caption : captions)
            fits = fits && metrics.horizontalAdvance(caption) <= buttonRoom;
        if (fits)
            break;
    }
    return font;
}

// A run-time error reads as "number (description)", the same form as the first error row, so the
// number shows up in failure messages. Any other exception gives its what() text decoded as local
// 8-bit.
QString describeFailure(const std::exception& e) {
    if (auto* runtime = dynamic_cast<const rt::RuntimeError*>(&e))
        return QStringLiteral("%1 (%2)").arg(runtime->number()).arg(runtime->description());
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// The heap object is never freed, so it outlives every other static; a report can therefore still
// be shown while other statics are being torn down.
ErrPtnr& ErrPtnr::instance() {
    // Deliberately never deleted: the dialog ends with the program.
    static ErrPtnr* dialog = new ErrPtnr;
    return *dialog;
}

// From here on, every trap's report goes to the single instance; the first report creates the
// dialog.
void ErrPtnr::install() {
    rt::setReporter([](const QString& module, const QString& procedure) {
        return ErrPtnr::instance().OnError(module, procedure);
    });
}

ErrPtnr::ErrPtnr() : QDialog(nullptr) {
    // A parentless Qt dialog is marked transient for the application, which keeps it off the
    // task bar; no system menu, close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Application-modal, so no other window of the program takes input while a report waits for a
    // continuation.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Fehler / Error! "));
    setSizeGripEnabled(false);
    // The dialog's default font; titles and values of one row are of one size, so they share
    // their baseline.
    setFont(forms::formFont(8.25));

    // A missing resource or an icon that does not decode leaves the platform's default window icon
    // in place.
    const QByteArray icon =
        sys::findResource(res::errptnr(), QStringLiteral("ICON"), QStringLiteral("ErrPtnr"));
    QPixmap picture;
    if (!icon.isNull() && picture.loadFromData(icon, "ICO"))
        setWindowIcon(QIcon(picture));

    // The comment frame has no caption; its text comes from commentText in ArrangeFrames.
    framComment = makeFrame(this, QString(), 975);
    // The label starts with its own name as text, and ArrangeFrames replaces it before the form is
    // shown.
    lblComment = makeLabel(framComment, QStringLiteral("lblComment"), 120, 240, 6855, 615);
    lblComment->setWordWrap(true);

    framFehler = makeFrame(this, QStringLiteral("Fehlerbeschreibung / error description:"), 1695);
    const QString titles[] = {
        QStringLiteral("Fehler-Nr / error :"),
        QStringLiteral("Modul:"),
        QStringLiteral("Prozedur / procedure:"),
        QStringLiteral("Zeile / Line:"),
    };
    // The first value label is 675 twips high (240 to 915), so rows 1 to 3 start below it at 960,
    // 1200 and 1440, 240 twips apart.
    const double rowTops[] = {240, 960, 1200, 1440};
    for (int16_t i = 0; i < 4; ++i) {
        QLabel* title = makeLabel(framFehler, titles[i], 120, rowTops[i], 1800, 255);
        title->setFont(forms::formFont(8.25, false, true));
        lblErrTitel.add(i, title);
        // Only the error row (index 0) is wide and wraps, for long descriptions. Module, procedure
        // and line get 660-twip labels, which OnError widens to their text with adjustSize.
        QLabel* value =
            i == 0 ? makeLabel(framFehler, QStringLiteral("lblError(0)"), 1920, 240, 5205, 675)
                   : makeLabel(framFehler, QStringLiteral("lblError(%1)").arg(i), 1920, rowTops[i],
                               660, 195);
        value->setWordWrap(i == 0);
        lblError.add(i, value);
    }

    framProgInfo = makeFrame(this, QStringLiteral("Programm-Info:"), 615);
    lblProgInfo = makeLabel(framProgInfo, QString(), 30, 240, 7110, 195);
    lblProgInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    framProtocol = makeFrame(this, QStringLiteral("Fehlerprotokoll ... / error protocoll..."), 855);
    framContinue = makeFrame(this, QStringLiteral("Weiterer Programmablauf... / Continue..."), 855);

    // Button slots 1800 twips apart; a 1335-twip button leaves a 465-twip gap. The protocol row
    // uses the first three slots.
    const double buttonLefts[] = {240, 2040, 3840, 5640};
    const QString protocolCaptions[] = {
        QStringLiteral("&Drucken/Print"),
        QStringLiteral("&Speichern/Save"),
        QStringLiteral("&EMail"),
    };
    const QString continueCaptions[] = {
        QStringLiteral("Wieder&holen Retry"),
        QStringLiteral("&Ignorieren   Ignore"),
        QStringLiteral("&Abbrechen Cancel"),
        QStringLiteral("&Beenden       End"),
    };
    // Every button shares one font, measured once against all seven captions, so both rows look
    // alike.
    const QFont captionFont = buttonFont();
    auto makeButton = [&](forms::Frame* frame, const QString& caption, int16_t index) {
        auto* button = new QPushButton(caption, frame);
        button->setFont(captionFont);
        // Neither Enter nor Escape may pick an action by themselves.
        button->setAutoDefault(false);
        button->setDefault(false);
        placeTwips(button, buttonLefts[index], 240, 1335, 495);
        return button;
    };
    // The index is captured by value, so each button passes its own index (0 print, 1 save, 2
    // mail) to cmdProtocol_Click.
    for (int16_t i = 0; i < 3; ++i) {
        QPushButton* button = makeButton(framProtocol, protocolCaptions[i], i);
        cmdProtocol.add(i, button);
        // cmdProtocol_Click reports its own failures; nothing else may reach the event loop.
        connect(button, &QPushButton::clicked, this,
                [this, i] { guarded([&] { cmdProtocol_Click(i); }); });
    }
    // Continuation buttons pass 0 retry, 1 ignore, 2 leave, 3 end. They need no guard because
    // cmdContinue_Click only stores the index and hides.
    for (int16_t i = 0; i < 4; ++i) {
        QPushButton* button = makeButton(framContinue, continueCaptions[i], i);
        cmdContinue.add(i, button);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdContinue_Click(i); });
    }

    // Tab order follows reading order: protocol row left to right, then continuation row.
    QWidget* const tabOrder[] = {&cmdProtocol(0), &cmdProtocol(1), &cmdProtocol(2), &cmdContinue(0),
                                 &cmdContinue(1), &cmdContinue(2), &cmdContinue(3)};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // Focus starts on Print, which cannot end the report, so a stray Space press does not pick a
    // continuation.
    cmdProtocol(0).setFocus();

    // The controls' own names, by which they can be found and reported.
    const std::pair<QWidget*, const char*> named[] = {
        {framComment, "framComment"},   {framFehler, "framFehler"},
        {framProgInfo, "framProgInfo"}, {framProtocol, "framProtocol"},
        {framContinue, "framContinue"}, {lblComment, "lblComment"},
        {lblProgInfo, "lblProgInfo"}};
    // These names are the same as the member names.
    for (const auto& [control, name] : named)
        control->setObjectName(QLatin1String(name));
    // Array members get names with their index, for example "cmdContinue(2)"; cmdProtocol has only
    // indexes 0 to 2.
    for (int16_t i = 0; i < 4; ++i) {
        lblErrTitel(i).setObjectName(QStringLiteral("lblErrTitel(%1)").arg(i));
        lblError(i).setObjectName(QStringLiteral("lblError(%1)").arg(i));
        cmdContinue(i).setObjectName(QStringLiteral("cmdContinue(%1)").arg(i));
        if (i < 3)
            cmdProtocol(i).setObjectName(QStringLiteral("cmdProtocol(%1)").arg(i));
    }

    // Gives the form its size and place at construction; OnError arranges again for each report,
    // on the screen the dialog is on at that time.
    ArrangeFrames();
}

// Stacks the frames from the top in twips. Their heights 975 + 1695 + 615 + 855 + 855 add up to
// 4995 twips of client height, 7215 twips wide.
void ErrPtnr::ArrangeFrames() {
    framComment->setVisible(true);
    framComment->move(px(0), px(0));
    int32_t top = rt::CLng(twips(framComment->height()));
    lblComment->setText(commentText());

    // top collects the running bottom edge: framFehler at 975, framProgInfo at 2670, framProtocol
    // at 3285, framContinue at 4140.
    for (forms::Frame* frame : {framFehler, framProgInfo, framProtocol}) {
        frame->setVisible(true);
        frame->move(px(0), px(top));
        top = rt::CLng(top + twips(frame->height()));
    }
    for (int16_t i = 0; i < 3; ++i)
        cmdProtocol(i).setVisible(true);

    framContinue->move(px(0), px(top));
    top = rt::CLng(top + twips(framContinue->height()));
    for (int16_t i = 0; i < 4; ++i)
        cmdContinue(i).setVisible(true);

    // Outer size = decorations + client area; the client area takes the frames exactly.
    const double decorationWidth = twips(frameGeometry().width()) - twips(width());
    const double decorationHeight = twips(frameGeometry().height()) - twips(height());
    const double outerWidth = decorationWidth + twips(framFehler->width());
    const double outerHeight = decorationHeight + top;
    setFixedSize(px(outerWidth - decorationWidth), px(outerHeight - decorationHeight));

    // A dialog not yet shown may have no screen, so the primary screen stands in.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // Centres the outer size, title bar included, in the screen's full geometry, offset by the
    // screen's origin for multi-screen layouts.
    const double left = (twips(area.width()) - outerWidth) / 2;
    const double formTop = (twips(area.height()) - outerHeight) / 2;
    move(area.x() + px(left), area.y() + px(formTop));
}

// Once set to non-empty text, this replaces the name-and-version default that OnError would fill
// in.
void ErrPtnr::SetProgInfo(const QString& Text) {
    lblProgInfo->setText(Text);
}

int16_t ErrPtnr::OnError(const QString& AktModul, const QString& AktProc) {
    // A second error raised while the dialog is up, for example from a print or save step or from
    // code running in its event loop, cannot open the dialog again. It is logged, and that trap is
    // told to leave.
    if (m_reporting) {
        // The dialog is already up for another report: it cannot be shown twice; leave. The
        // error still gets its log entry.
        const rt::ErrorInfo& e = rt::currentError();
        std::fprintf(stderr, "Lorvex: error %d (%s) in %s.%s, line %d during an open report\n",
                     e.number, qPrintable(e.description), qPrintable(AktModul), qPrintable(AktProc),
                     e.line);
        logWhileShown(AktModul, AktProc);
        return rt::Leave;
    }
    m_reporting = true;
    // The guard clears m_reporting on every exit, including an exception from exec, so the next
    // report is shown.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_reporting};

    fillError(AktModul, AktProc);
    // Rows 1 to 3 do not wrap; adjustSize widens them to their text so that a long module or
    // procedure name is not clipped at 660 twips.
    for (int16_t i = 1; i < 4; ++i)
        lblError(i).adjustSize();

    // Example: name from EXEName, with Major 2, Minor 10, Revision 244, gives "name  V2.10.244".
    if (lblProgInfo->text().isEmpty())
        lblProgInfo->setText(QStringLiteral("%1  V%2.%3.%4")
                                 .arg(sys::App::EXEName())
                                 .arg(sys::App::Major())
                                 .arg(sys::App::Minor())
                                 .arg(sys::App::Revision()));

    // Pops every stacked override cursor, so a wait cursor set by the failing code does not hide
    // the pointer over the dialog. These cursors are not put back afterwards.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();

    // Layout and logging each run through attempt: if one fails, the user sees why, and the report
    // is still shown.
    attempt(QStringLiteral("Der Fehlerdialog konnte nicht angeordnet werden.\n"
                           "The error dialog could not be laid out."),
            [this] { ArrangeFrames(); });
    // The log is written before the dialog waits, so every report is logged whatever the user
    // picks later.
    attempt(QStringLiteral("Das Fehlerprotokoll konnte nicht an die Datei '%1' angehängt werden.\n"
                           "The error protocol could not be appended to file '%1'.")
                .arg(protocolPath(QStringLiteral("EPT"))),
            [this] { AppendProtocolLog(); });
    QApplication::beep();

    // Cleared before exec so that only a click during this report counts.
    m_continued = false;
    // Escape and closing do nothing (reject is empty). Only cmdContinue_Click hides the dialog,
    // and a hidden QDialog ends its exec loop.
    exec();
    if (!m_continued) {
        // The modal display ended without a continuation (the application is quitting):
        // leaving is the one choice that cannot loop or lose the program's closing steps.
        hide();
        return rt::Leave;
    }
    return ContinueIndex;
}

// Reads the error from rt::currentError at call time; for example, 482 "Printer error" at 50040
// fills the rows with "482 (Printer error)", module, procedure and "50040".
void ErrPtnr::fillError(const QString& AktModul, const QString& AktProc) {
    const rt::ErrorInfo& e = rt::currentError();
    lblError(0).setText(QStringLiteral("%1 (%2)").arg(e.number).arg(e.description));
    lblError(1).setText(AktModul);
    lblError(2).setText(AktProc);
    lblError(3).setText(QString::number(e.line));
}

// The protocol is built from the labels, so the nested error must pass through them to be logged.
void ErrPtnr::logWhileShown(const QString& AktModul, const QString& AktProc) {
    // The protocol is built from the labels: they hold this error only while it is logged, and
    // the user goes on seeing the report the dialog was opened for.
    QString shown[4];
    for (int16_t i = 0; i < 4; ++i)
        shown[i] = lblError(i).text();
    fillError(AktModul, AktProc);
    // Only a std::exception from logging is caught here; its text goes to stderr, because a
    // message box would nest inside the open report.
    try {
        AppendProtocolLog();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Lorvex: the error protocol could not be logged: %s\n",
                     qPrintable(describeFailure(failure)));
    }
    for (int16_t i = 0; i < 4; ++i)
        lblError(i).setText(shown[i]);
}

// Stores the choice before hiding, because hiding ends exec and OnError then reads ContinueIndex.
void ErrPtnr::cmdContinue_Click(int16_t Index) {
    ContinueIndex = Index;
    m_continued = true;
    hide();
}

// Deliberately empty: the base class would end exec without a continuation.
void ErrPtnr::reject() {}

// Runs the step and returns at once on success. On failure it shows failureText, a blank line and
// the reason, with "?" for a non-standard exception, and then returns normally so the caller goes
// on.
void ErrPtnr::attempt(const QString& failureText, const std::function<void()>& step) {
    QString reason;
    try {
        step();
        return;
    } catch (const std::exception& e) {
        reason = describeFailure(e);
    } catch (...) {
        reason = QStringLiteral("?");
    }
    // The box has the dialog as owner only while the dialog is shown; before the dialog appears,
    // the layout and log steps have no visible window to own it.
    forms::MessageBox box(isVisible() ? this : nullptr, sys::App::Title(),
                          failureText + QStringLiteral("\n\n") + reason, QMessageBox::Ok);
    box.exec();
}
