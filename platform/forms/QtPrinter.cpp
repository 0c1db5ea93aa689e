#include "platform/forms/QtPrinter.h"

#include "platform/forms/CupsClient.h"
#include "platform/forms/DialogLanguage.h"
#include "platform/forms/Fonts.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Trap.h"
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
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <set>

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

// The temporary folders of the built-in printer's jobs that are neither saved nor dropped yet;
// whatever way the program ends, none is left behind.
std::set<QString>& spoolFolders() {
    static std::set<QString> folders;
    return folders;
}

QString makeSpoolFolder() {
    static const bool removedAtEnd = [] {
        rt::atProgramEnd([] {
            for (const QString& folder : spoolFolders())
                QDir(folder).removeRecursively();
        });
        return true;
    }();
    (void)removedAtEnd;
    QTemporaryDir dir;
    if (!dir.isValid())
        printerError(
            QStringLiteral("The PDF printer has no folder for its job: %1").arg(dir.errorString()));
    dir.setAutoRemove(false);
    spoolFolders().insert(dir.path());
    return dir.path();
}

QtPrinter::SaveAsChooser& saveAsChooser() {
    static QtPrinter::SaveAsChooser chooser = QtPrinter::askWhereToSave;
    return chooser;
}

} // namespace

QtPrinter::SaveAsChooser QtPrinter::setSaveAsChooser(SaveAsChooser chooser) {
    std::swap(saveAsChooser(), chooser);
    return chooser ? chooser : askWhereToSave;
}

namespace {
// Gives the dialog's own message boxes (the overwrite question), which are windows of their own
// and take the application's font, the dialog's font.
class DialogFontKeeper : public QObject {
public:
    explicit DialogFontKeeper(QWidget* dialog) : m_dialog(dialog) {
        qApp->installEventFilter(this);
    }
    ~DialogFontKeeper() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->parentWidget() == m_dialog)
                w->setFont(m_dialog->font());
        }
        return false;
    }

private:
    QWidget* m_dialog;
};
} // namespace

QString QtPrinter::askWhereToSave(const QString& suggestedPath) {
    const DialogLanguage language;
    // A window of its own, modal to the whole program: as the main window's child, Qt's own
    // dialog stays unpainted on an X server without a window manager.
    QFileDialog dialog(nullptr, QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"),
                       QFileInfo(suggestedPath).absolutePath(), QStringLiteral("PDF (*.pdf)"));
    // Qt's own dialog: a desktop's dialog would speak the desktop's language in its own font.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFont(formFont(8.25));
    const DialogFontKeeper questionFont(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // A path whose folder is not there (a save that failed) is offered whole, to be corrected.
    const QFileInfo suggested(suggestedPath);
    dialog.selectFile(suggested.dir().exists() ? suggested.fileName() : suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QPageSize QtPrinter::builtInPaper() {
    // The paper is a locale category of its own (LC_PAPER), read from the environment as the C
    // library reads it, whatever the process's current locale is.
    if (const locale_t paper = ::newlocale(LC_PAPER_MASK, "", locale_t(nullptr))) {
        // Word-sized items come back in the pointer's place.
        union {
            const char* string;
            unsigned int word;
        } width{}, height{};
        width.string = ::nl_langinfo_l(_NL_PAPER_WIDTH, paper);
        height.string = ::nl_langinfo_l(_NL_PAPER_HEIGHT, paper);
        ::freelocale(paper);
        if (width.word > 0 && height.word > 0 && width.word < 10000 && height.word < 10000) {
            // Millimetres, rounded: a size near a standard one is that standard size.
            const QPageSize size(QSizeF(width.word, height.word), QPageSize::Millimeter, QString(),
                                 QPageSize::FuzzyMatch);
            if (size.isValid())
                return size;
        }
    }
    return builtInPaper(QLocale::system());
}

QPageSize QtPrinter::builtInPaper(const QLocale& locale) {
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

// The built-in printer's job from its first drawing until it is saved or dropped: the PDF in a
// temporary folder of its own, and the drawing steps that make the further copies.
struct QtPrinter::FileJob {
    QString folder;
    QString file;
    int copies = 1;
    std::vector<std::function<void(QPainter&)>> steps; // an empty step begins a new page
    QString failedTarget;                              // where the last save failed

    FileJob() : folder(makeSpoolFolder()), file(QDir(folder).filePath(QStringLiteral("job.pdf"))) {}
    ~FileJob() {
        QDir(folder).removeRecursively();
        spoolFolders().erase(folder);
    }
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;
};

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
    // A job still open when the object goes away is handed on, as at the program's end; the
    // built-in printer's unsaved job has nowhere to go and is dropped.
    if (m_painter)
        m_painter->end();
    m_fileJob.reset();
    m_unsaved->clear();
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
    if (m_kind == Kind::DefaultPrinter) {
        // The device never changes under an open job.
        if (!m_printer || (!m_painter && !m_defaultCurrent))
            followDefault();
    } else if (!m_printer) {
        if (m_kind == Kind::PdfFile) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_target);
            printer->setResolution(m_pdfDpi);
            const QPageLayout layout(m_pdfPaper, QPageLayout::Portrait, m_pdfMargins,
                                     QPageLayout::Millimeter);
            if (!m_pdfPaper.isValid() || !printer->setPageLayout(layout))
                printerError(
                    QStringLiteral("The PDF printer refuses the paper size or the margins"));
            m_printer = std::move(printer);
        } else {
            const QPrinterInfo info = QPrinterInfo::printerInfo(m_target);
            if (info.isNull())
                printerError(QStringLiteral("The printer \"%1\" is not set up").arg(m_target));
            m_printer = cupsDevice(info);
        }
    }
    if (!m_copiesKnown) {
        m_copies = rt::CInt(std::max(1, m_printer->copyCount()));
        m_copiesKnown = true;
    }
    return *m_printer;
}

void QtPrinter::followDefault() {
    // Looked up again once the program has been idle: each print and each measurement that
    // follows a user's action sees the default printer as it is then.
    m_defaultCurrent = true;
    if (QCoreApplication::instance()) {
        if (!m_idleWatch)
            m_idleWatch = std::make_unique<QObject>();
        QTimer::singleShot(0, m_idleWatch.get(), [this] { m_defaultCurrent = false; });
    }
    const QString name = cups::defaultPrinter();
    // The same default as before: its device stays (also the built-in printer that stands in
    // for a default whose driver is unusable, which was reported once).
    if (m_printer && name == m_defaultName)
        return;
    m_defaultName = name;
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        // Most desktops have no printer: print to a PDF file instead, without a word.
        useBuiltInPdf();
        return;
    }
    try {
        m_printer = cupsDevice(info);
        m_builtIn = false;
    } catch (const rt::RuntimeError&) {
        // Reported once; while this stays the default, the built-in PDF printer stands in, so
        // the requests that follow do not fail one after another.
        useBuiltInPdf();
        throw;
    }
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
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(DeviceDpi);
    // Inset like a common desktop printer's printable area, so that a saved page printed at
    // true size on any printer loses nothing.
    const double b = BuiltInBorderMm;
    printer->setPageLayout(QPageLayout(builtInPaper(), QPageLayout::Portrait, QMarginsF(b, b, b, b),
                                       QPageLayout::Millimeter));
    m_printer = std::move(printer);
    m_builtIn = true;
}

void QtPrinter::saveBuiltInJob(std::shared_ptr<FileJob> job, const QString& suggested) {
    const QString target = saveAsChooser()(suggested);
    if (target.isEmpty())
        return; // cancelled: nothing is printed, and the job goes
    QFile in(job->file);
    // Written beside the target and then renamed over it, so a failed save keeps the old file.
    QSaveFile out(target);
    const bool saved = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
                       out.write(in.readAll()) == in.size() && out.commit();
    if (saved)
        return;
    const QString reason = out.errorString().isEmpty() ? in.errorString() : out.errorString();
    in.close();
    // The page stays until it is written or the user gives it up: the trap's retry asks again,
    // with this path filled in; any other choice drops it.
    job->failedTarget = target;
    m_unsaved->push_back(job);
    rt::RuntimeError error(
        rt::err::PrinterError,
        QStringLiteral("The PDF file \"%1\" cannot be written: %2").arg(target, reason));
    error.unlessRetried([unsaved = std::weak_ptr<UnsavedJobs>(m_unsaved), kept = job.get()] {
        if (const auto jobs = unsaved.lock())
            std::erase_if(*jobs, [kept](const auto& j) { return j.get() == kept; });
    });
    throw error;
}

QPainter& QtPrinter::job() {
    QPrinter& printer = device();
    if (m_painter)
        return *m_painter;
    if (m_builtIn) {
        m_fileJob = std::make_unique<FileJob>();
        m_fileJob->copies = m_copies;
        printer.setOutputFileName(m_fileJob->file);
    } else if (m_kind != Kind::PdfFile) {
        if (!cups::printerExists(printer.printerName())) {
            // Gone since it was looked up: the next request looks for the default again.
            m_defaultCurrent = false;
            printerError(QStringLiteral("The printer \"%1\" is no longer set up")
                             .arg(printer.printerName()));
        }
        printer.setCopyCount(m_copies);
    }
    printer.setDocName(m_jobTitle);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer)) {
        m_fileJob.reset();
        if (m_kind == Kind::PdfFile || m_builtIn)
            printerError(QStringLiteral("The PDF file \"%1\" cannot be written")
                             .arg(m_builtIn ? printer.outputFileName() : m_target));
        printerError(QStringLiteral("The printer \"%1\" cannot begin a print job")
                         .arg(printer.printerName()));
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_builtIn)
        clipToPrintableArea(*painter);
    QFont font = painter->font();
    font.setPointSizeF(TextPointSize);
    painter->setFont(font);
    m_painter = std::move(painter);
    m_currentY = 0;
    return *m_painter;
}

void QtPrinter::clipToPrintableArea(QPainter& painter) {
    // Like a real printer, the built-in one puts no ink outside its printable area: a saved
    // page printed at true size loses nothing anywhere.
    const QRect area = device().pageLayout().paintRectPixels(device().resolution());
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
}

bool QtPrinter::newPage() {
    if (!device().newPage())
        return false;
    if (m_builtIn && m_painter)
        clipToPrintableArea(*m_painter);
    return true;
}

void QtPrinter::paint(const std::function<void(QPainter&)>& step) {
    QPainter& painter = job();
    if (step)
        step(painter);
    else if (!newPage())
        printerError(QStringLiteral("The printer cannot begin a new page"));
    if (m_fileJob)
        m_fileJob->steps.push_back(step);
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
        paint(nullptr);
        m_currentY = 0;
    }
}

void QtPrinter::Print() {
    newLine();
    m_currentY += QFontMetricsF(job().font(), job().device()).lineSpacing();
}

void QtPrinter::Print(const QString& text) {
    newLine();
    const QFontMetricsF metrics(job().font(), job().device());
    const QPointF at(0, m_currentY + metrics.ascent());
    paint([color = m_foreColor, at, text](QPainter& painter) {
        painter.setPen(color);
        painter.drawText(at, text);
    });
    m_currentY += metrics.lineSpacing();
}

void QtPrinter::Line(float x1, float y1, float x2, float y2, QColor color) {
    job();
    const QLineF line(toDots(x1), toDots(y1), toDots(x2), toDots(y2));
    const double width = std::max(1.0, LineWidthMm * device().resolution() / MmPerInch);
    paint([line, width, color](QPainter& painter) {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
    });
}

void QtPrinter::PaintPicture(const QImage& picture, float x, float y, float width, float height) {
    job();
    const QRectF target(toDots(x), toDots(y), toDots(width), toDots(height));
    paint([target, picture](QPainter& painter) { painter.drawImage(target, picture); });
}

void QtPrinter::endCupsJob() {
    QPrinter& printer = device();
    const QString name = printer.printerName();
    // Qt hands the job to CUPS inside QPainter::end, on this thread, and keeps no word of the
    // scheduler's answer; the answer stays this thread's last one. Asking for the printer just
    // before makes sure that an answer read afterwards belongs to this job.
    cups::printerExists(name);
    const bool ended = m_painter->end();
    m_painter.reset();
    m_currentY = 0;
    const QString refused = cups::lastError();
    // The next request looks for the default printer again.
    m_defaultCurrent = false;
    if (!refused.isEmpty())
        printerError(
            QStringLiteral("The printer \"%1\" did not take the job: %2").arg(name, refused));
    if (!ended || printer.printerState() == QPrinter::Error)
        printerError(QStringLiteral("The printer \"%1\" did not take the job").arg(name));
}

void QtPrinter::EndDoc() {
    QPrinter& printer = device();
    if (!m_painter) {
        // The trap's retry of a save that failed: ask again, with the failed path filled in.
        if (!m_unsaved->empty()) {
            const std::shared_ptr<FileJob> unsaved = m_unsaved->back();
            m_unsaved->pop_back();
            saveBuiltInJob(unsaved, unsaved->failedTarget);
        }
        return;
    }
    if (m_kind != Kind::PdfFile && !m_builtIn) {
        endCupsJob();
        return;
    }
    bool ended = true;
    if (m_fileJob) {
        // The further copies: the same page(s) again, one page after another.
        for (int copy = 1; copy < m_fileJob->copies && ended; ++copy) {
            ended = newPage();
            for (const auto& step : m_fileJob->steps) {
                if (!ended)
                    break;
                if (step)
                    step(*m_painter);
                else
                    ended = newPage();
            }
        }
    }
    ended = m_painter->end() && ended;
    m_painter.reset();
    m_currentY = 0;
    const std::shared_ptr<FileJob> fileJob(std::move(m_fileJob));
    if (!ended || printer.printerState() == QPrinter::Error)
        printerError(QStringLiteral("The PDF file \"%1\" could not be written")
                         .arg(fileJob ? fileJob->file : m_target));
    if (fileJob) {
        fileJob->steps.clear();
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString folder = QDir(documents).exists() ? documents : QDir::homePath();
        saveBuiltInJob(fileJob, QDir(folder).filePath(QStringLiteral("Lorvex.pdf")));
    }
}

} // namespace forms
