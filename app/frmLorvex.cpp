// The main window's controls, their design properties and the window's own events.
#include "app/frmLorvex.h"

#include "app/Pictures.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/Twips.h"
#include "platform/runtime/Guarded.h"
#include "platform/runtime/Numbers.h"
#include "platform/system/Signals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QtDebug>
#include <exception>

namespace {

const QColor BackColor{128, 0, 0};

void setBackground(QWidget* w, QColor color, QPalette::ColorRole role = QPalette::Window) {
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

frmLorvex::frmLorvex(QWidget* parent) : QWidget(parent) {
    createControls();
    // The session manager ends the program by quitting its event loop; the shown window is then
    // closed like by its close box, so the plug-ins are unregistered first. (A save request of
    // the session alone ends nothing.)
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!isVisible())
            return;
        m_unloadMode = UnloadBySession;
        close();
    });
    // A file that reaches the size limit fails its write (a report), not the whole program.
    sys::failOversizedWrites();
    // A request of the system to end the program (SIGTERM, SIGINT, SIGHUP) closes the window
    // the same way, also while it loads: what is registered by then is unregistered.
    connect(&sys::CloseSignals::instance(), &sys::CloseSignals::received, this, [this] {
        m_unloadMode = UnloadBySession;
        close();
    });
}

frmLorvex::~frmLorvex() = default;

void frmLorvex::createControls() {
    setWindowIcon(pictures::loadIcon(QStringLiteral("Lorvex")));
    // The client area's place and size; the frame goes around it.
    setGeometry(forms::twipsRect(1320, 1035, 10875, 8820));
    setBackground(this, BackColor);
    // The controls' font; the pop-up menu is a window of its own and takes it below.
    setFont(forms::formFont(8.25));
    forms::useFormFontForTooltips();

    // Windowless controls of the classic forms lie under every windowed one: created first.
    auto* shadow = new forms::Shape(this);
    shadow->setObjectName(QStringLiteral("shpBlatt"));
    shadow->setFillColor(QColor(64, 0, 0));
    shadow->setGeometry(forms::twipsRect(600, 180, 4000, 5600));
    shpBlatt.add(0, shadow);

    lblToolbar = new QLabel(this);
    lblToolbar->setObjectName(QStringLiteral("lblToolbar"));
    lblToolbar->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblToolbar->setLineWidth(1);
    setBackground(lblToolbar, QGuiApplication::palette().color(QPalette::Button));
    lblToolbar->setGeometry(forms::twipsRect(10200, 0, 675, 8820));
    lblToolbar->hide();

    imgHG = new forms::ImageControl(this);
    imgHG->setObjectName(QStringLiteral("imgHG"));
    imgHG->hide();
    imgHG->setPicture(pictures::load(QStringLiteral("imgHG")));

    lstFiles = new forms::FileListBox(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->hide();
    lstFiles->setPattern(QStringLiteral("*.dll"));

    Bild = new forms::PictureBox(this);
    Bild->setObjectName(QStringLiteral("Bild"));
    // First in the tab order, so the keyboard focus does not start on the print button.
    Bild->setFocusPolicy(Qt::StrongFocus);
    Bild->setGeometry(forms::twipsRect(450, 30, 4000, 5600));

    const struct {
        int16_t index;
        const char* icon;
        int top;
        const char* tip;
    } buttons[] = {
        {0, "PicBut0", 45, nullptr},       {2, "PicBut2", 1590, nullptr},
        {3, "PicBut3", 2160, nullptr},     {10, "PicBut10", 4320, "Deutsch"},
        {11, "PicBut11", 4890, "English"}, {12, "PicBut12", 5460, "Español"},
    };
    for (const auto& b : buttons) {
        auto* button = new forms::CommandButton(this);
        button->setObjectName(QStringLiteral("PicBut%1").arg(b.index));
        button->setPicture(pictures::loadIcon(QString::fromLatin1(b.icon)));
        button->setGeometry(forms::twipsRect(10260, b.top, 570, 570));
        if (b.tip)
            button->setToolTip(QString::fromUtf8(b.tip));
        button->hide();
        const int16_t index = b.index;
        on(button, &QPushButton::clicked, [this, index] { PicBut_click(index); });
        PicBut.add(index, button);
    }

    Frame1 = new forms::Frame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setBackColor(BackColor);
    Frame1->setGeometry(forms::twipsRect(7500, 180, 2415, 6615));
    Frame1->hide();

    cmbAuswahl = new forms::ComboBox(Frame1);
    cmbAuswahl->setObjectName(QStringLiteral("cmbAuswahl"));
    cmbAuswahl->setGeometry(forms::px(360), forms::px(360), forms::px(1695),
                            cmbAuswahl->sizeHint().height());
    on(cmbAuswahl, &forms::ComboBox::Click, [this] { cmbAuswahl_Click(); });

    cmbSide = new forms::ComboBox(Frame1);
    cmbSide->setObjectName(QStringLiteral("cmbSide"));
    cmbSide->setGeometry(forms::px(360), forms::px(1080), forms::px(1695),
                         cmbSide->sizeHint().height());
    on(cmbSide, &forms::ComboBox::Click, [this] { cmbSide_Click(); });

    const char* values[] = {"", "1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"};
    for (int16_t k = 0; k <= 10; ++k) {
        auto* option = new forms::OptionButton(Frame1);
        option->setObjectName(QStringLiteral("optIndex%1").arg(k));
        option->setText(QString::fromLatin1(values[k]));
        option->setBackColor(BackColor);
        option->setForeColor(Qt::white);
        option->setGeometry(k == 0 ? forms::twipsRect(675, 5500, 1000, 255)
                                   : forms::twipsRect(675, 1680 + 360 * (k - 1), 1000, 255));
        on(option, &forms::OptionButton::Click, [this, k] { optIndex_Click(k); });
        optIndex.add(k, option);
    }

    Label3 = new QLabel(QStringLiteral("Kopien:"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    Label3->setAutoFillBackground(false);
    {
        QPalette p = Label3->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        Label3->setPalette(p);
    }
    Label3->setGeometry(forms::twipsRect(480, 6000, 735, 255));

    txtCopy = new forms::TextBox(Frame1);
    txtCopy->setObjectName(QStringLiteral("txtCopy"));
    txtCopy->setAlignment(Qt::AlignCenter);
    txtCopy->setGeometry(forms::twipsRect(1440, 6000, 495, 285));
    txtCopy->setText(QStringLiteral("1"));
    on(txtCopy, &forms::TextBox::Change, [this] { txtCopy_Change(); });
    on(txtCopy, &forms::TextBox::GotFocus, [this] { txtCopy_GotFocus(); });
    // The label's access key moves the focus to the control after it in the tab order.
    Label3->setBuddy(txtCopy);

    // A pop-up menu only; the window has no menu bar.
    mnuHilf = new QMenu(QStringLiteral("Hilfe"), this);
    mnuHilf->setObjectName(QStringLiteral("mnuHilf"));
    mnuHilf->setFont(font());
    mnuHomepage = mnuHilf->addAction(QStringLiteral("&Quillmark's Homepage..."));
    mnuHomepage->setObjectName(QStringLiteral("mnuHomepage"));
    mnuEMail = mnuHilf->addAction(QStringLiteral("&E-Mail an Quillmark..."));
    mnuEMail->setObjectName(QStringLiteral("mnuEMail"));
    mnuBar6 = mnuHilf->addSeparator();
    mnuBar6->setObjectName(QStringLiteral("mnuBar6"));
    mnuUeber = mnuHilf->addAction(QString::fromUtf8("&Über..."));
    mnuUeber->setObjectName(QStringLiteral("mnuUeber"));
    on(mnuHomepage, &QAction::triggered, [this] { mnuHomepage_Click(); });
    on(mnuEMail, &QAction::triggered, [this] { mnuEMail_Click(); });
    on(mnuUeber, &QAction::triggered, [this] { mnuUeber_Click(); });

    const QList<QWidget*> order = {
        Bild,         Frame1,       lblToolbar,   &PicBut(0),    &PicBut(2),
        &PicBut(3),   &PicBut(10),  &PicBut(11),  &PicBut(12),   Label3,
        txtCopy,      &optIndex(9), &optIndex(8), &optIndex(7),  &optIndex(6),
        &optIndex(5), &optIndex(4), &optIndex(3), &optIndex(10), &optIndex(2),
        &optIndex(1), cmbSide,      cmbAuswahl,   lstFiles,      &optIndex(0),
    };
    // Containers and labels take no focus; chaining them would drag the frame's children along.
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// --- The window's kept background -----------------------------------------------------------

void frmLorvex::ensureBackground() {
    QSize size = screen() ? screen()->geometry().size() : QSize();
    size = size.expandedTo(this->size());
    if (!m_background.isNull() && m_background.width() >= size.width() &&
        m_background.height() >= size.height())
        return;
    QImage grown(size.expandedTo(m_background.size()), QImage::Format_RGB32);
    grown.fill(BackColor);
    if (!m_background.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_background);
    }
    m_background = grown;
}

void frmLorvex::PaintPicture(const QImage& picture, int x, int y) {
    // Drawing that is not kept would be gone at the next expose anyway.
    if (!AutoRedraw)
        return;
    ensureBackground();
    QPainter p(&m_background);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, picture);
    update();
}

void frmLorvex::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), BackColor);
    if (!m_background.isNull())
        p.drawImage(0, 0, m_background);
}

// --- Window events ----------------------------------------------------------------------------
// Form_ReSize runs when the window is first shown and on every change of its size or state;
// resizes of the hidden window wait for the first display.

void frmLorvex::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        guarded([&] { Form_ReSize(); });
}

void frmLorvex::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guarded([&] { Form_ReSize(); });
}

// Every way of closing (end button, close box, session end) asks Form_QueryUnload first;
// Form_Unload then ends the program.
void frmLorvex::closeEvent(QCloseEvent* event) {
    int16_t Cancel = 0;
    int16_t mode = m_unloadMode;
    if (mode != UnloadBySession)
        mode = event->spontaneous() ? UnloadByCloseBox : UnloadByCode;
    m_unloadMode = UnloadByCode;
    guarded([&] { Form_QueryUnload(Cancel, mode); });
    if (Cancel) {
        event->ignore();
        return;
    }
    guarded([&] { Form_Unload(Cancel); });
    if (Cancel)
        event->ignore();
    else
        event->accept();
}

void frmLorvex::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isVisible())
        return;
    // Maximising or restoring a maximised window also resizes it, and its resize event lays the
    // window out once with the new size; only leaving or entering the minimised state (no
    // resize) is laid out here.
    const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if ((old & Qt::WindowMinimized) || isMinimized())
        guarded([&] { Form_ReSize(); });
}
