/*
 * Routes each listed scheme to the open slot through QDesktopServices while the catcher lives;
 * release unsets them and empties the list, so the destructor's later call does nothing.
 */
#include "platform/system/testing/UrlCatcher.h"

#include <QDesktopServices>

namespace sys::testing {

UrlCatcher::UrlCatcher(const QStringList& schemes) : m_schemes(schemes) {
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher() {
    release();
}

void UrlCatcher::release() {
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    m_schemes.clear();
}

void UrlCatcher::open(const QUrl& url) {
    opened.append(url);
    if (onOpen)
        onOpen(url);
}

} // namespace sys::testing
