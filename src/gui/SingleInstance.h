#pragma once
// One Lyrivox per user: the first start listens on a local socket; a second
// start hands its file (or nothing) to the first and ends.
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace lv {

class TSingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit TSingleInstance(QObject* parent = nullptr);

    // The socket name of the current user's instance (LYRIVOX_INSTANCE, when set, names
    // another one: tests use it to stay apart from a running Lyrivox).
    static QString ServerName();
    // A second start: gives file (absolute path, may be empty) to the running
    // instance. True when one took it; false when none is running.
    static bool HandOver(const QString& serverName, const QString& file, int timeoutMs = 2000);
    // The first start: listens for later starts. False when the name cannot be
    // used (then the program simply runs without it).
    bool Listen(const QString& serverName);
    QLocalServer& Server() { return LocalServer; }

  signals:
    // A later start arrived; file is empty when it named none.
    void Started(const QString& file);

  private:
    QLocalServer LocalServer;
};

} // namespace lv
