#pragma once
// The about box: title and version, a hint to the readme in the current language, and three
// flags that switch and store the language (relabelling only this box).
#include "platform/forms/ControlArray.h"
#include "platform/forms/ImageControl.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdint>

class frmInfo : public QDialog {
    Q_OBJECT
public:
    // Loads a new about box, shows it modally without an owner and unloads it once it is
    // closed; each display thus starts from the current language.
    static void showModal();

    explicit frmInfo(QWidget* parent = nullptr);

    // --- Controls -------------------------------------------------------------------------
    forms::ImageControl* Image2 = nullptr;
    forms::ControlArray<QLabel> Label;                // 0 title line, 3 readme hint
    forms::ControlArray<forms::ImageControl> imgLang; // 0 German, 1 English, 2 Spanish
    QPushButton* ok = nullptr;

    // --- Event handlers -------------------------------------------------------------------
    void Form_Load();
    void imgLang_Click(int16_t Index);
    void OK_Click();

private:
    void Sprache();
};
