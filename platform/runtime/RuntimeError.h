#pragma once
// Run-time errors: a number and a description, raised as a C++ exception and caught by the
// error trap (Trap.h). One catalogue holds the numbers and descriptions of the classic run-time.
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace rt {

namespace err {
constexpr int32_t InvalidProcedureCall = 5;
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DivisionByZero = 11;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t BadFileNameOrNumber = 52;
constexpr int32_t FileNotFound = 53;
constexpr int32_t BadFileMode = 54;
constexpr int32_t DeviceIOError = 57;
constexpr int32_t DiskFull = 61;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathFileAccessError = 75;
constexpr int32_t PathNotFound = 76;
constexpr int32_t ObjectNotSet = 91;
constexpr int32_t ResourceNotFound = 326;
constexpr int32_t InvalidPropertyValue = 380;
constexpr int32_t ObjectRequired = 424;
constexpr int32_t CantCreateObject = 429;
constexpr int32_t AutomationError = 440;
constexpr int32_t NoSuchMember = 438;
constexpr int32_t ArgumentNotOptional = 449;
constexpr int32_t InvalidPicture = 481;
constexpr int32_t PrinterError = 482;
} // namespace err

// The classic description of a run-time error number ("Overflow", "Type mismatch" ...);
// "Application-defined or object-defined error" for numbers outside the catalogue.
QString describe(int32_t number);

class RuntimeError : public std::exception {
public:
    RuntimeError(int32_t number, QString description);
    int32_t number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // A step that undoes what the failed statement keeps for another attempt (a print job that
    // could not be saved). It runs once the error is done with, unless the trap's choice was to
    // retry the statement; it must not throw.
    RuntimeError& unlessRetried(std::function<void()> undo);
    // The trap's retry: the kept state is left for the repeated statement.
    void retrying() const;

private:
    struct Undo {
        std::function<void()> step;
        bool retrying = false;
        ~Undo();
    };
    int32_t m_number;
    QString m_description;
    std::string m_what;
    std::shared_ptr<Undo> m_undo; // shared by the copies the exception machinery makes
};

// Raises the error with the catalogue's description.
[[noreturn]] void raiseError(int32_t number);
// Raises the error with a description of its own.
[[noreturn]] void raiseError(int32_t number, const QString& description);
// Raises a file error whose description names the file and, when given, the reason (a text, or
// the system's text of an errno value).
[[noreturn]] void raiseFileError(int32_t number, const QString& path, const QString& reason);
[[noreturn]] void raiseFileError(int32_t number, const QString& path, int systemError = 0);

} // namespace rt
