#pragma once
// Sets or unsets an environment variable for the life of the object, then puts it back as it was.
#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace rt::testing {

class ScopedEnv {
public:
    // nullopt unsets the variable.
    ScopedEnv(const char* name, std::optional<QByteArray> value) : m_name(name) {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

} // namespace rt::testing
