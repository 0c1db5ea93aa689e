#pragma once
// Stands in for the user's browser and mail program: while it lives, every link of its schemes
// that the code under test opens lands in `opened`, and no real program starts.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace sys::testing {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes = {QStringLiteral("mailto"),
                                                      QStringLiteral("https")});
    ~UrlCatcher() override;
    UrlCatcher(const UrlCatcher&) = delete;
    UrlCatcher& operator=(const UrlCatcher&) = delete;

    // Lets the links go to the real handlers again before the catcher ends.
    void release();

    QList<QUrl> opened;
    // Runs as each link is opened, to see the state at that moment.
    std::function<void(const QUrl&)> onOpen;

public slots:
    void open(const QUrl& url);

private:
    QStringList m_schemes;
};

} // namespace sys::testing
