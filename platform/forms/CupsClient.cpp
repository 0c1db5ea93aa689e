/*
 * Asks CUPS through cupsGetNamedDest and wraps each answer in Dest, which frees the destination
 * with cupsFreeDests when the function returns, early returns included. Names travel as
 * "queue/instance": defaultPrinter joins the two parts and printerExists splits them again.
 */
#include "platform/forms/CupsClient.h"

#include <cups/cups.h>

namespace forms::cups {

namespace {

struct Dest {
    cups_dest_t* dest;
    ~Dest() {
        if (dest)
            cupsFreeDests(1, dest);
    }
};

} // namespace

QString defaultPrinter() {
    const Dest found{cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)};
    if (!found.dest)
        return {};
    QString name = QString::fromLocal8Bit(found.dest->name);
    if (found.dest->instance)
        name += u'/' + QString::fromLocal8Bit(found.dest->instance);
    return name;
}

bool printerExists(const QString& printer) {
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instance = printer.section(u'/', 1).toLocal8Bit();
    const Dest found{cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                      instance.isEmpty() ? nullptr : instance.constData())};
    return found.dest != nullptr;
}

QString lastError() {
    // Status codes up to IPP_STATUS_OK_EVENTS_COMPLETE count as success and give "".
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace forms::cups
