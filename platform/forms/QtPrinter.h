#pragma once
// The printer object on Qt PrintSupport: the CUPS default printer (or a named CUPS printer), or a
// printer that writes each job to a PDF file of a given paper and printable area (tests,
// benchmarks). Drawing begins a job; EndDoc hands it on, and a job the scheduler refuses is a
// printer error. A CUPS printer's printable area is the driver's imageable area. The default
// printer is looked up again at the first request after the program was idle and after each
// job, so a new default is used at once. Without a usable default printer, the built-in PDF
// printer stands in: the paper of LC_PAPER, a printable area inset 6.35 mm on every side, one
// page per copy; its jobs end in a save dialog.
#include "platform/forms/Printer.h"

#include <QColor>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLocale;
class QPainter;
class QPrinter;
class QObject;
class QPrinterInfo;

namespace forms {

class QtPrinter : public PrinterObject {
public:
    // The CUPS default printer, looked up at the first request and again whenever the program
    // was idle in between; the built-in PDF printer when CUPS offers no usable one.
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
    // True when the built-in PDF printer stands in for the default printer.
    bool isBuiltInPdf();

    // Asks where the built-in PDF printer saves a job, offering the suggested path; "" cancels.
    using SaveAsChooser = std::function<QString(const QString& suggestedPath)>;
    // Replaces the platform's save dialog (tests); returns the previous chooser.
    static SaveAsChooser setSaveAsChooser(SaveAsChooser chooser);
    // The platform's save dialog: Qt's own, in the interface language and the forms' font.
    static QString askWhereToSave(const QString& suggestedPath);
    // The built-in PDF printer's paper: the paper of the locale's LC_PAPER category, else
    // builtInPaper(QLocale::system()).
    static QPageSize builtInPaper();
    // Letter where the locale measures in US units, else A4.
    static QPageSize builtInPaper(const QLocale& locale);
    // The built-in PDF printer's unprintable border on every side, in millimetres.
    static constexpr double BuiltInBorderMm = 6.35;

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

    struct FileJob;
    using UnsavedJobs = std::vector<std::shared_ptr<FileJob>>;

    // The device, set up on first use; raises 482 when there is none.
    QPrinter& device();
    // Points the object at the user's current default printer.
    void followDefault();
    std::unique_ptr<QPrinter> cupsDevice(const QPrinterInfo& info);
    void useBuiltInPdf();
    // Asks where the job goes and writes it there; a failure keeps the job for a retry.
    void saveBuiltInJob(std::shared_ptr<FileJob> job, const QString& suggested);
    // The open job, begun if needed.
    QPainter& job();
    // Draws on the open job; the built-in printer keeps the step for the job's further copies.
    void paint(const std::function<void(QPainter&)>& step);
    bool newPage();
    void clipToPrintableArea(QPainter& painter);
    void endCupsJob();
    double dotsPerUnit();
    double toDots(float v);
    double paperTwips(bool height);
    void newLine();

    Kind m_kind;
    QString m_target; // printer name or PDF path
    QPageSize m_pdfPaper;
    QMarginsF m_pdfMargins;
    int m_pdfDpi = 1200;
    bool m_builtIn = false;
    // The default printer the device stands for ("" for none); valid until the program was
    // idle, a job ended or a request failed.
    QString m_defaultName;
    bool m_defaultCurrent = false;
    std::unique_ptr<QObject> m_idleWatch;
    bool m_copiesKnown = false;

    std::unique_ptr<FileJob> m_fileJob; // the built-in printer's open job
    // Jobs whose save failed, kept for the trap's retry.
    std::shared_ptr<UnsavedJobs> m_unsaved = std::make_shared<UnsavedJobs>();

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
