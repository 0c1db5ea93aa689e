/*
 * Derives from frmLorvex and adds nothing but access: it inherits the window's constructors and
 * re-declares chosen base members as public. These are the controls, the layout fields, the
 * drawing and layout procedures, the event handlers and the paint members. Tests and benchmarks
 * can then call them directly on a real window.
 */
#pragma once
// Test access to the main window: the same window, with its controls, state and procedures
// public. Tests create this class (or derive from it) in place of frmLorvex.
#include "app/frmLorvex.h"

// The using-declarations change only access, not behaviour or state, so an instance acts exactly
// as a frmLorvex does. Each name listed must already be reachable from a derived class, or this
// header does not compile.
class frmLorvexTesting : public frmLorvex {
public:
    using frmLorvex::frmLorvex;

    using frmLorvex::Bild;
    using frmLorvex::clpPics;
    using frmLorvex::cmbAuswahl;
    using frmLorvex::cmbSide;
    using frmLorvex::Frame1;
    using frmLorvex::imgHG;
    using frmLorvex::Label3;
    using frmLorvex::lblToolbar;
    using frmLorvex::lstFiles;
    using frmLorvex::mnuBar6;
    using frmLorvex::mnuEMail;
    using frmLorvex::mnuHilf;
    using frmLorvex::mnuHomepage;
    using frmLorvex::mnuUeber;
    using frmLorvex::optIndex;
    using frmLorvex::PicBut;
    using frmLorvex::shpBlatt;
    using frmLorvex::txtCopy;

    using frmLorvex::MarginBottom;
    using frmLorvex::MarginLeft;
    using frmLorvex::MarginRight;
    using frmLorvex::MarginTop;
    using frmLorvex::NoteIndex;
    using frmLorvex::NoteSide;
    using frmLorvex::NoteSizes;
    using frmLorvex::PreviewScale;
    using frmLorvex::RowsPerPage;
    using frmLorvex::TopFraction;

    using frmLorvex::AddPicture;
    using frmLorvex::CheckTyp;
    using frmLorvex::CreatePicture;
    using frmLorvex::PaintCoins;
    using frmLorvex::PaintNotes;
    using frmLorvex::positionieren;
    using frmLorvex::RepaintPreview;
    using frmLorvex::ScaleFactor;
    using frmLorvex::SizeNotes;
    using frmLorvex::Sprache;

    using frmLorvex::cmbAuswahl_Click;
    using frmLorvex::cmbSide_Click;
    using frmLorvex::Form_Load;
    using frmLorvex::Form_QueryUnload;
    using frmLorvex::Form_ReSize;
    using frmLorvex::Form_Unload;
    using frmLorvex::mnuEMail_Click;
    using frmLorvex::mnuHomepage_Click;
    using frmLorvex::mnuUeber_Click;
    using frmLorvex::optIndex_Click;
    using frmLorvex::txtCopy_Change;
    using frmLorvex::txtCopy_GotFocus;

    using frmLorvex::AutoRedraw;
    using frmLorvex::background;
    using frmLorvex::PaintPicture;
};
