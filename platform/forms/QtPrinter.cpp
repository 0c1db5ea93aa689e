#include "platform/forms/QtPrinter.h"

#include "platform/forms/Fonts.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Gdi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace forms {

namespace {

constexpr double MmPerInch = 25.4;
// Cut lines are hairlines on paper.
constexpr double LineWidthMm = 0.2;
constexpr int DeviceDpi = 300;
constexpr double TextPointSize = 10.0;

[[noreturn]] void printerError(const QString& what) {
    rt::raiseError(rt::err::PrinterError, what);
}

// The paper's size in inches, from the size as its standard defines it (millimetres for A4,
// inches for Letter), so that A4 comes out at exactly 11906 x 16838 twips.
QSizeF paperInches(const QPageLayout& layout) {
    const QPageSize page = layout.pageSize();
    const QSizeF def = page.definitionSize();
    QSizeF inches;
    switch (page.definitionUnits()) {
    case QPageSize::Millimeter:
        inches = def / MmPerInch;
        break;
    case QPageSize::Inch:
        inches = def;
        break;
    default:
        inches = QSizeF(page.sizePoints()) / 72.0;
        break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        inches.transpose();
    return inches;
}

// Why a printer's paper cannot carry a page ("" when it can).
QString unusablePaper(const QPageLayout& layout, int dpi) {
    if (layout.fullRectPixels(dpi).isEmpty())
        return QStringLiteral("declares a paper of no size (\"%1\")").arg(layout.pageSize().name());
    if (layout.paintRectPixels(dpi).isEmpty())
        return QStringLiteral("declares no printable area on its paper (\"%1\")")
            .arg(layout.pageSize().name());
    return {};
}

QString askWhereToSave(const QString& suggestedPath) {
    QFileDialog dialog(QApplication::activeWindow(), QFileDialog::tr("Print to PDF"),
                       QFileInfo(suggestedPath).absolutePath(),
                       QFileDialog::tr("PDF files (*.pdf)"));
    dialog.setFont(formFont(8.25));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QtPrinter::SaveAsChooser& saveAsChooser() {
    static QtPrinter::SaveAsChooser chooser = askWhereToSave;
    return chooser;
}

} // namespace

QtPrinter::SaveAsChooser QtPrinter::setSaveAsChooser(SaveAsChooser chooser) {
    std::swap(saveAsChooser(), chooser);
    return chooser ? chooser : askWhereToSave;
}

QPageSize QtPrinter::builtInPaper(const QLocale& locale) {
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

QtPrinter::QtPrinter() : QtPrinter(Kind::DefaultPrinter, QString()) {}

QtPrinter::QtPrinter(Kind kind, QString target)
    : m_kind(kind), m_target(std::move(target)),
      m_hdc(sys::acquireDeviceContext([this](int32_t index) { return deviceCaps(index); })),
      m_jobTitle(QCoreApplication::applicationName()) {}

std::unique_ptr<QtPrinter> QtPrinter::named(const QString& printerName) {
    return std::unique_ptr<QtPrinter>(new QtPrinter(Kind::NamedPrinter, printerName));
}

std::unique_ptr<QtPrinter> QtPrinter::pdfFile(const QString& path, const QPageSize& paper,
                                              const QMarginsF& marginsMm, int dpi) {
    std::unique_ptr<QtPrinter> p(new QtPrinter(Kind::PdfFile, path));
    p->m_pdfPaper = paper;
    p->m_pdfMargins = marginsMm;
    p->m_pdfDpi = dpi;
    return p;
}

QtPrinter::~QtPrinter() {
    // A job still open when the object goes away is handed on, as at the program's end.
    if (m_painter)
        m_painter->end();
    sys::releaseDeviceContext(m_hdc);
}

QString QtPrinter::printerName() const {
    return m_printer && m_kind != Kind::PdfFile && !m_builtIn ? m_printer->printerName()
                                                              : QString();
}

int QtPrinter::resolution() {
    return device().resolution();
}

bool QtPrinter::isBuiltInPdf() {
    device();
    return m_builtIn;
}

QPrinter& QtPrinter::device() {
    if (m_printer)
        return *m_printer;
    if (m_kind == Kind::PdfFile) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_target);
        printer->setResolution(m_pdfDpi);
        const QPageLayout layout(m_pdfPaper, QPageLayout::Portrait, m_pdfMargins,
                                 QPageLayout::Millimeter);
        if (!m_pdfPaper.isValid() || !printer->setPageLayout(layout))
            printerError(QStringLiteral("The PDF printer refuses the paper size or the margins"));
        m_printer = std::move(printer);
    } else {
        const QPrinterInfo info = m_kind == Kind::DefaultPrinter
                                      ? QPrinterInfo::defaultPrinter()
                                      : QPrinterInfo::printerInfo(m_target);
        if (info.isNull()) {
            if (m_kind == Kind::NamedPrinter)
                printerError(QStringLiteral("The printer \"%1\" is not set up").arg(m_target));
            // Most desktops have no printer: print to a PDF file instead, without a word.
            useBuiltInPdf();
        } else if (m_kind == Kind::NamedPrinter) {
            m_printer = cupsDevice(info);
        } else {
            try {
                m_printer = cupsDevice(info);
            } catch (const rt::RuntimeError&) {
                // Reported once; from then on the built-in PDF printer stands in, so the
                // requests that follow do not fail one after another.
                useBuiltInPdf();
                throw;
            }
        }
    }
    m_copies = rt::CInt(std::max(1, m_printer->copyCount()));
    return *m_printer;
}

std::unique_ptr<QPrinter> QtPrinter::cupsDevice(const QPrinterInfo& info) {
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    const QString name = info.printerName();
    if (!printer->isValid() || printer->outputFormat() != QPrinter::NativeFormat)
        printerError(QStringLiteral("The printer \"%1\" cannot be used").arg(name));
    // The page margins are worked out from the printable area's offsets in device dots at
    // 11.8125 dots per millimetre, so the device counts its dots at 300 per inch. Lines
    // and text stay vectors and pictures keep their own pixels in the job.
    printer->setResolution(DeviceDpi);
    // The printer's own paper, and its printable area as the driver declares it (Qt's
    // default margins would inset it further).
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid())
        printer->setPageSize(paper);
    const QPageLayout layout = printer->pageLayout();
    printer->setPageMargins(layout.minimumMargins(), layout.units());
    const QString problem = unusablePaper(printer->pageLayout(), DeviceDpi);
    if (!problem.isEmpty())
        printerError(QStringLiteral("The printer \"%1\" %2").arg(name, problem));
    return printer;
}

void QtPrinter::useBuiltInPdf() {
    m_spool = std::make_unique<QTemporaryDir>();
    if (!m_spool->isValid())
        printerError(QStringLiteral("The PDF printer has no folder for its job: %1")
                         .arg(m_spool->errorString()));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_spool->filePath(QStringLiteral("job.pdf")));
    printer->setResolution(DeviceDpi);
    printer->setPageLayout(QPageLayout(builtInPaper(QLocale::system()), QPageLayout::Portrait,
                                       QMarginsF(), QPageLayout::Millimeter));
    m_printer = std::move(printer);
    m_builtIn = true;
}

void QtPrinter::saveBuiltInJob() {
    const QString job = m_printer->outputFileName();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QDir(documents).exists() ? documents : QDir::homePath();
    const QString target = saveAsChooser()(QDir(folder).filePath(QStringLiteral("Lorvex.pdf")));
    if (target.isEmpty()) {
        QFile::remove(job); // cancelled: nothing is printed
        return;
    }
    QFile in(job);
    // Written beside the target and then renamed over it, so a failed save keeps the old file.
    QSaveFile out(target);
    const bool saved = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
                       out.write(in.readAll()) == in.size() && out.commit();
    const QString reason = out.errorString().isEmpty() ? in.errorString() : out.errorString();
    in.close();
    QFile::remove(job);
    if (!saved)
        printerError(
            QStringLiteral("The PDF file \"%1\" cannot be written: %2").arg(target, reason));
}

QPainter& QtPrinter::job() {
    QPrinter& printer = device();
    if (m_painter)
        return *m_painter;
    if (m_kind != Kind::PdfFile && !m_builtIn) {
        if (QPrinterInfo::printerInfo(printer.printerName()).isNull())
            printerError(QStringLiteral("The printer \"%1\" is no longer set up")
                             .arg(printer.printerName()));
        printer.setCopyCount(m_copies);
    }
    printer.setDocName(m_jobTitle);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer)) {
        if (m_kind == Kind::PdfFile || m_builtIn)
            printerError(QStringLiteral("The PDF file \"%1\" cannot be written").arg(m_target));
        printerError(QStringLiteral("The printer \"%1\" cannot begin a print job")
                         .arg(printer.printerName()));
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter->font();
    font.setPointSizeF(TextPointSize);
    painter->setFont(font);
    m_painter = std::move(painter);
    m_currentY = 0;
    return *m_painter;
}

double QtPrinter::dotsPerUnit() {
    const double dpi = device().resolution();
    switch (m_scaleMode) {
    case scale::Point:
        return dpi / 72.0;
    case scale::Pixel:
        return 1.0;
    case scale::Inch:
        return dpi;
    case scale::Millimeter:
        return dpi / MmPerInch;
    case scale::Centimeter:
        return dpi / (MmPerInch / 10.0);
    default:
        return dpi / 1440.0;
    }
}

double QtPrinter::toDots(float v) {
    const double dots = v * dotsPerUnit();
    rt::CLng(dots); // a coordinate beyond the device's range is an overflow
    return dots;
}

int16_t QtPrinter::ScaleMode() {
    device();
    return m_scaleMode;
}

void QtPrinter::setScaleMode(int16_t mode) {
    device();
    switch (mode) {
    case scale::Twip:
    case scale::Point:
    case scale::Pixel:
    case scale::Inch:
    case scale::Millimeter:
    case scale::Centimeter:
        m_scaleMode = mode;
        break;
    default:
        rt::raiseError(rt::err::InvalidPropertyValue);
    }
}

double QtPrinter::paperTwips(bool height) {
    const QSizeF inches = paperInches(device().pageLayout());
    return (height ? inches.height() : inches.width()) * 1440.0;
}

int32_t QtPrinter::Width() {
    return rt::CLng(paperTwips(false));
}

int32_t QtPrinter::Height() {
    return rt::CLng(paperTwips(true));
}

float QtPrinter::ScaleWidth() {
    QPrinter& p = device();
    return rt::CSng(p.pageLayout().paintRectPixels(p.resolution()).width() / dotsPerUnit());
}

float QtPrinter::ScaleHeight() {
    QPrinter& p = device();
    return rt::CSng(p.pageLayout().paintRectPixels(p.resolution()).height() / dotsPerUnit());
}

int32_t QtPrinter::hDC() {
    device();
    return m_hdc;
}

int32_t QtPrinter::deviceCaps(int32_t index) {
    QPrinter& p = device();
    const QRect printable = p.pageLayout().paintRectPixels(p.resolution());
    switch (index) {
    case sys::PHYSICALOFFSETX:
        return printable.left();
    case sys::PHYSICALOFFSETY:
        return printable.top();
    default:
        return 0;
    }
}

int16_t QtPrinter::Copies() {
    device();
    return m_copies;
}

void QtPrinter::setCopies(int16_t copies) {
    device();
    if (copies < 1)
        printerError(QStringLiteral("The printer refuses a copy count of %1").arg(copies));
    // Takes effect with the next job: a job under way keeps its count.
    m_copies = copies;
}

void QtPrinter::setForeColor(QColor color) {
    device();
    m_foreColor = color;
}

void QtPrinter::newLine() {
    QPainter& painter = job();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double pageHeight = device().pageLayout().paintRectPixels(device().resolution()).height();
    if (m_currentY > 0 && m_currentY + metrics.height() > pageHeight) {
        // A line that no longer fits goes to the next page, as text does on paper.
        if (!device().newPage())
            printerError(QStringLiteral("The printer cannot begin a new page"));
        m_currentY = 0;
    }
}

void QtPrinter::Print() {
    newLine();
    m_currentY += QFontMetricsF(job().font(), job().device()).lineSpacing();
}

void QtPrinter::Print(const QString& text) {
    newLine();
    QPainter& painter = job();
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.setPen(m_foreColor);
    painter.drawText(QPointF(0, m_currentY + metrics.ascent()), text);
    m_currentY += metrics.lineSpacing();
}

void QtPrinter::Line(float x1, float y1, float x2, float y2, QColor color) {
    QPainter& painter = job();
    const QLineF line(toDots(x1), toDots(y1), toDots(x2), toDots(y2));
    const double width = std::max(1.0, LineWidthMm * device().resolution() / MmPerInch);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line);
}

void QtPrinter::PaintPicture(const QImage& picture, float x, float y, float width, float height) {
    QPainter& painter = job();
    const QRectF target(toDots(x), toDots(y), toDots(width), toDots(height));
    painter.drawImage(target, picture);
}

void QtPrinter::EndDoc() {
    QPrinter& printer = device();
    if (!m_painter)
        return;
    const bool ended = m_painter->end();
    m_painter.reset();
    m_currentY = 0;
    if (!ended || printer.printerState() == QPrinter::Error) {
        if (m_kind == Kind::PdfFile || m_builtIn)
            printerError(QStringLiteral("The PDF file \"%1\" could not be written").arg(m_target));
        printerError(
            QStringLiteral("The printer \"%1\" did not take the job").arg(printer.printerName()));
    }
    if (m_builtIn)
        saveBuiltInJob();
}

} // namespace forms
