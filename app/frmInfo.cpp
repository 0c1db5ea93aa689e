/*
 * Builds the about dialog in code, from twip geometry and pictures in the about resource, then
 * labels it from the language table at the current LangOffset. showModal creates a box on the
 * stack, runs Form_Load, centres the box on the primary screen and runs it modally; the box is
 * destroyed on return. A flag click turns its index into a language offset, stores and saves it,
 * and relabels this box through Sprache; OK ends the modal loop.
 */
#include "app/frmInfo.h"

#include "app/Allgemein.h"
#include "app/Globals.h"
#include "app/Language.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/Twips.h"
#include "platform/runtime/Guarded.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/system/App.h"
#include "platform/system/Resources.h"
#include "resources/about.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using forms::px;
using forms::twipsRect;

// Looks up the named PICTURE entry in the about resource; data that does not decode gives a null
// QImage.
QImage picture(const QString& name) {
    return QImage::fromData(sys::findResource(res::about(), QStringLiteral("PICTURE"), name));
}

} // namespace

frmInfo::frmInfo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(px(5340), px(4935));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(pal);
    setAutoFillBackground(true);

    Image2 = new forms::ImageControl(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setStretch(true);
    // Created first and stretched over the whole box, so the labels, flags and button created
    // after it lie on top.
    Image2->setGeometry(twipsRect(0, 0, 5400, 4932));
    Image2->setPicture(picture(QStringLiteral("Image2")));

    // Each label is registered in Label under its index; only indices 0 and 3 exist.
    auto addLabel = [&](int16_t index, QRect place, double points, bool bold) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(index));
        label->setGeometry(place);
        label->setFont(forms::formFont(points, bold));
        // Centred both ways: a line of 12-point type is a little taller than its label, and
        // centring shares the overhang between the blank space above and below the digits.
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        Label.add(index, label);
    };
    addLabel(0, twipsRect(849, 1200, 3774, 252), 12, true);
    addLabel(3, twipsRect(735, 2520, 3405, 255), 8.25, false);

    forms::useFormFontForTooltips();
    const char* const tips[] = {"Deutsch", "English", "Espa\u00f1ol"};
    for (int16_t i = 0; i < 3; ++i) {
        auto* flag = new forms::ImageControl(this);
        flag->setObjectName(QStringLiteral("imgLang%1").arg(i));
        // The flags stack downwards 360 twips apart: flag 2 starts at 3360 + 720 = 4080.
        flag->setGeometry(twipsRect(4560, 3360 + 360 * i, 480, 300));
        flag->setPicture(picture(QStringLiteral("imgLang%1").arg(i)));
        flag->setToolTip(QString::fromUtf8(tips[i]));
        // The index is captured by value, so each flag reports its own index to imgLang_Click.
        connect(flag, &forms::ImageControl::Click, this,
                [this, i] { guarded([&] { imgLang_Click(i); }); });
        imgLang.add(i, flag);
    }

    ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(twipsRect(3000, 3840, 975, 455));
    ok->setFont(forms::formFont(8.25, true));
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { OK_Click(); }); });
    // The button has the focus from the first display on, not only once the window manager
    // has activated the box.
    ok->setFocus();
}

void frmInfo::showModal() {
    frmInfo box;
    // Labels are filled before the box is moved and shown, so the first display already shows the
    // right texts.
    box.Form_Load();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        box.move(screen->geometry().center() - box.rect().center());
    box.exec();
}

void frmInfo::Sprache() {
    rt::Trap trap{"frmInfo", "Sprache"};
    trap.body([&] {
        trap.line(50010, [&] { Label(0).setText(TitleAndVersion()); });
        // The hint is entry 116 of the current language block: with LangOffset 1000 it is entry
        // 1116.
        trap.line(50020, [&] { Label(3).setText(GetLang(rt::Add16(LangOffset, 116))); });
    });
}

void frmInfo::Form_Load() {
    rt::Trap trap{"frmInfo", "Form_Load"};
    trap.body([&] { trap.line(50010, [&] { Sprache(); }); });
}

void frmInfo::imgLang_Click(int16_t Index) {
    rt::Trap trap{"frmInfo", "imgLang_Click"};
    trap.body([&] {
        int16_t offset = 0;
        // Flag index times 1000 gives the language offset: flag 2 gives 2000.
        trap.line(50010, [&] { offset = rt::Mul16(Index, 1000); });
        // Clicking the flag of the language in use changes nothing and writes no setting.
        if (offset == LangOffset)
            return;
        // Stored before saving and relabelling, because Sprache reads LangOffset.
        trap.line(50020, [&] { LangOffset = offset; });
        trap.line(50030, [&] { saveLanguageSetting(LangOffset); });
        trap.line(50040, [&] { Sprache(); });
    });
}

void frmInfo::OK_Click() {
    rt::Trap trap{"frmInfo", "OK_Click"};
    // Ends exec() in showModal, which then destroys the box.
    trap.body([&] { trap.line(50010, [&] { done(QDialog::Accepted); }); });
}
