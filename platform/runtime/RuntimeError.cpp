/*
 * Builds and throws the run-time errors: describe maps a number to its catalogue text, the raise
 * functions wrap a number and a text in a RuntimeError and throw it, and the file variants add the
 * path and a reason to the text. A RuntimeError can carry an undo step kept in a shared Undo
 * record. The copies made while the exception travels share that record, and its destructor runs
 * the step once, when the last copy is gone, unless retrying has marked it.
 */
#include "platform/runtime/RuntimeError.h"

#include <cstring>

#include <utility>

namespace rt {

// Numbers missing from the switch, including 0 and negative ones, fall to the default text.
QString describe(int32_t number) {
    switch (number) {
    case 3:
        return QStringLiteral("Return without GoSub");
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 11:
        return QStringLiteral("Division by zero");
    case 13:
        return QStringLiteral("Type mismatch");
    case 52:
        return QStringLiteral("Bad file name or number");
    case 53:
        return QStringLiteral("File not found");
    case 54:
        return QStringLiteral("Bad file mode");
    case 55:
        return QStringLiteral("File already open");
    case 57:
        return QStringLiteral("Device I/O error");
    case 58:
        return QStringLiteral("File already exists");
    case 61:
        return QStringLiteral("Disk full");
    case 62:
        return QStringLiteral("Input past end of file");
    case 67:
        return QStringLiteral("Too many files");
    case 68:
        return QStringLiteral("Device unavailable");
    case 70:
        return QStringLiteral("Permission denied");
    case 71:
        return QStringLiteral("Disk not ready");
    case 75:
        return QStringLiteral("Path/File access error");
    case 76:
        return QStringLiteral("Path not found");
    case 91:
        return QStringLiteral("Object variable or With block variable not set");
    case 326:
        return QStringLiteral("Resource with identifier not found");
    case 380:
        return QStringLiteral("Invalid property value");
    case 424:
        return QStringLiteral("Object required");
    case 429:
        return QStringLiteral("ActiveX component can't create object");
    case 438:
        return QStringLiteral("Object doesn't support this property or method");
    case 440:
        return QStringLiteral("Automation error");
    case 449:
        return QStringLiteral("Argument not optional");
    case 481:
        return QStringLiteral("Invalid picture");
    case 482:
        return QStringLiteral("Printer error");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

// m_what may read m_description here because m_description is declared before m_what and so is set
// first; what() then returns text such as "6 (Overflow)".
RuntimeError::RuntimeError(int32_t number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QStringLiteral("%1 (%2)").arg(number).arg(m_description).toStdString()) {}

// A second call replaces the record; the earlier step then runs at once if no copy still shares
// it.
RuntimeError& RuntimeError::unlessRetried(std::function<void()> undo) {
    m_undo = std::make_shared<Undo>();
    m_undo->step = std::move(undo);
    return *this;
}

// Only sets the flag. The record lives on in the copies, and its destructor later sees the flag
// and skips the step.
void RuntimeError::retrying() const {
    if (m_undo)
        m_undo->retrying = true;
}

// Runs when the last RuntimeError sharing this record is destroyed, such as the exception object
// once its handler ends.
RuntimeError::Undo::~Undo() {
    if (!retrying && step)
        step();
}

void raiseError(int32_t number) {
    throw RuntimeError(number, describe(number));
}

void raiseError(int32_t number, const QString& description) {
    throw RuntimeError(number, description);
}

// For example, number 53 with path "/tmp/a" and reason "gone" gives "File not found: '/tmp/a' -
// gone"; an empty reason leaves out the " - " part.
void raiseFileError(int32_t number, const QString& path, const QString& reason) {
    QString description = describe(number) + QStringLiteral(": '") + path + u'\'';
    if (!reason.isEmpty())
        description += QStringLiteral(" - ") + reason;
    throw RuntimeError(number, description);
}

// A systemError of 0 gives an empty reason, so the text ends at the quoted path.
void raiseFileError(int32_t number, const QString& path, int systemError) {
    raiseFileError(number, path,
                   systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : QString());
}

} // namespace rt
