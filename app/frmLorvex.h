#pragma once
// The program's main window: the preview page of one printable sheet, the selection frame
// (currency, note value, side, copies) and the tool strip (print, end, help, languages).
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FileListBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/ImageControl.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureClip.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Surface.h"
#include "platform/forms/TextBox.h"
#include "platform/runtime/Guarded.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <array>
#include <cstdint>

class frmLorvex : public QWidget {
    Q_OBJECT
public:
    explicit frmLorvex(QWidget* parent = nullptr);
    ~frmLorvex() override;

    // The tool buttons: 0 print, 2 end, 3 help menu, 10 to 12 the languages.
    void PicBut_click(int16_t Index);

    // A printable item's size in millimetres.
    struct NoteSize {
        float width = 0;
        float height = 0;
    };

private:
    // The start-up window is loaded by the program's entry; tests reach the rest through
    // frmLorvexTesting.
    friend int main(int argc, char** argv);
    friend class frmLorvexTesting;

    // --- Controls -------------------------------------------------------------------------
    forms::FileListBox* lstFiles = nullptr;
    forms::PictureClip clpPics{10, 2};
    forms::ControlArray<forms::CommandButton> PicBut; // 0, 2, 3, 10, 11, 12
    forms::Frame* Frame1 = nullptr;
    forms::ControlArray<forms::OptionButton> optIndex; // 0 to 10, in Frame1
    forms::ComboBox* cmbAuswahl = nullptr;
    forms::ComboBox* cmbSide = nullptr;
    forms::TextBox* txtCopy = nullptr;
    QLabel* Label3 = nullptr;
    forms::PictureBox* Bild = nullptr;
    forms::ImageControl* imgHG = nullptr;
    forms::ControlArray<forms::Shape> shpBlatt; // 0
    QLabel* lblToolbar = nullptr;
    QMenu* mnuHilf = nullptr;
    QAction* mnuHomepage = nullptr;
    QAction* mnuEMail = nullptr;
    QAction* mnuBar6 = nullptr;
    QAction* mnuUeber = nullptr;

    // --- Form-level state -----------------------------------------------------------------
    // 0 the coin strip; 2k - 1 and 2k front and back of note value k (1 to 10).
    std::array<NoteSize, 21> NoteSizes{};
    int16_t NoteIndex = 0; // 0 coins, 1 to 10 the note values 1 ... 1000
    int16_t NoteSide = 0;  // 0 front, 1 back
    float RowsPerPage = 0;
    float TopFraction = 0;
    float PreviewScale = 0; // preview pixels per millimetre of printable height
    int16_t MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0; // millimetres

    // The NoteSizes entry of the current item: 0 the coin strip, else NoteIndex x 2 + NoteSide
    // - 1 (16-bit arithmetic).
    int16_t sizeIndex() const;

    // --- Procedures -----------------------------------------------------------------------
    void AddPicture();
    bool CheckTyp(const QString& progId);
    void Sprache();
    void CreatePicture();
    void PaintCoins(forms::Surface& surface, int16_t sizeIndex, float scale);
    void PaintNotes(forms::Surface& surface, int16_t sizeIndex, float scale);
    void positionieren();
    void ScaleFactor();
    void SizeNotes();
    // Redraws the preview page over what it shows; no trap of its own, so its errors reach the
    // caller's trap.
    virtual void RepaintPreview();

    // --- Event handlers -------------------------------------------------------------------
    void cmbAuswahl_Click();
    void cmbSide_Click();
    void Form_Load();
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
    void Form_ReSize();
    void Form_Unload(int16_t& Cancel);
    void mnuEMail_Click();
    void mnuHomepage_Click();
    void mnuUeber_Click();
    void optIndex_Click(int16_t Index);
    void txtCopy_Change();
    void txtCopy_GotFocus();

    // --- The window's kept drawing --------------------------------------------------------
    // While on, pictures painted on the window go into its kept background image.
    bool AutoRedraw = false;
    // Paints picture at (x, y) of the inner area at its own size; kept only while AutoRedraw.
    void PaintPicture(const QImage& picture, int x, int y);
    // The kept background (at least the screen's size once the window has been laid out).
    const QImage& background() const { return m_background; }

    // Runs handler on the sender's signal, behind the guard of every entry from Qt.
    template <class Sender, class Signal, class Handler>
    void on(Sender* sender, Signal signal, Handler handler) {
        connect(sender, signal, this, [handler] { guarded(handler); });
    }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    void createControls();
    void ensureBackground();

    // Why the window closes, as Form_QueryUnload receives it.
    enum : int16_t { UnloadByCloseBox = 0, UnloadByCode = 1, UnloadBySession = 2 };
    int16_t m_unloadMode = UnloadByCode;

    QImage m_background;
};
