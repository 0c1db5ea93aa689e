#pragma once
// The printer object on Qt PrintSupport: the CUPS default printer (or a named CUPS printer), or a
// printer that writes each job to a PDF file of a given paper and printable area (tests,
// benchmarks). Drawing begins a job; EndDoc hands it on.
#include "platform/forms/Printer.h"

#include <QColor>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace forms {

class QtPrinter : public PrinterObject {
public:
    // The CUPS default printer, looked up at the first request.
    QtPrinter();
    // The CUPS printer of that name.
    static std::unique_ptr<QtPrinter> named(const QString& printerName);
    // Writes each job to the PDF file at path (replacing it). The margins are the printable
    // area's distances from the paper's edges in millimetres; dpi is the device resolution.
    static std::unique_ptr<QtPrinter> pdfFile(const QString& path, const QPageSize& paper,
                                              const QMarginsF& marginsMm, int dpi = 1200);
    ~QtPrinter() override;
    QtPrinter(const QtPrinter&) = delete;
    QtPrinter& operator=(const QtPrinter&) = delete;

    // The title the jobs carry at the printer (the application's name unless set).
    void setJobTitle(const QString& title) { m_jobTitle = title; }
    // The CUPS printer behind the object ("" for a PDF file or before the first request).
    QString printerName() const;
    // Device dots per inch, the unit of the physical offsets; raises 482 without a printer.
    int resolution();

    int16_t ScaleMode() override;
    void setScaleMode(int16_t mode) override;
    int32_t Width() override;
    int32_t Height() override;
    float ScaleWidth() override;
    float ScaleHeight() override;
    int32_t hDC() override;
    int32_t deviceCaps(int32_t index) override;
    int16_t Copies() override;
    void setCopies(int16_t copies) override;
    void setForeColor(QColor color) override;
    void Print() override;
    void Print(const QString& text) override;
    void Line(float x1, float y1, float x2, float y2, QColor color) override;
    void PaintPicture(const QImage& picture, float x, float y, float width, float height) override;
    void EndDoc() override;

private:
    enum class Kind { DefaultPrinter, NamedPrinter, PdfFile };
    QtPrinter(Kind kind, QString target);

    // The device, set up on first use; raises 482 when there is none.
    QPrinter& device();
    // The open job, begun if needed.
    QPainter& job();
    double dotsPerUnit();
    double toDots(float v);
    double paperTwips(bool height);
    void newLine();

    Kind m_kind;
    QString m_target; // printer name or PDF path
    QPageSize m_pdfPaper;
    QMarginsF m_pdfMargins;
    int m_pdfDpi = 1200;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    int32_t m_hdc = 0;
    int16_t m_scaleMode = scale::Twip;
    int16_t m_copies = 1;
    QColor m_foreColor{Qt::black};
    double m_currentY = 0; // device dots below the printable area's top
    QString m_jobTitle;
};

} // namespace forms
