// Errors raised by the data layer: a failed statement carries the server's own text.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& text, const QString& code = {}, const QString& detail = {})
        : std::runtime_error(text.toStdString()), text_(text), code_(code), detail_(detail) {}
    const QString& text() const { return text_; }
    // The server's error number, where known ("1049").
    const QString& code() const { return code_; }
    // The server's own text where text() is a message of ours; empty otherwise.
    const QString& detail() const { return detail_; }

    // The connection broke under the statement (server gone, killed, timed out): the statement
    // may not have run, an open transaction was rolled back by the server, and the connection
    // is unusable until it is made again.
    bool connectionLost() const { return isConnectionLoss(code_); }

    static bool isConnectionLoss(const QString& code) {
        // 2006 server gone, 2013 lost during a statement (also a read timeout), 2055 lost with a
        // system error, 1927 connection killed, 1053 server shutting down, 4031 dropped for
        // inactivity (MySQL 8).
        static const QStringList codes{QStringLiteral("2006"), QStringLiteral("2013"),
                                       QStringLiteral("2055"), QStringLiteral("1927"),
                                       QStringLiteral("1053"), QStringLiteral("4031")};
        return codes.contains(code);
    }
    // The server rolled the whole transaction back for a deadlock or a conflict with another
    // node of a cluster (1213), or for a lock wait that ran out (1205, whole when
    // innodb_rollback_on_timeout is on; this program rolls back the rest itself): run again from
    // its start, the transaction may well go through.
    bool transactionRolledBack() const {
        return code_ == QLatin1String("1213") || code_ == QLatin1String("1205");
    }

    static QString connectionLostText() {
        return QStringLiteral("Megszakadt a kapcsolat az adatbázissal.");
    }
    // A cluster rolled a transaction back on every attempt: another node stored a change of the
    // same rows at the same time.
    static QString clusterConflictText() {
        return QStringLiteral(
            "Egy másik program ugyanekkor a fürt egy másik tagján módosította ugyanezeket az "
            "adatokat, ezért ez a módosítás többszöri próbálkozásra sem került a könyvekbe.\n"
            "Próbálja újra!");
    }

  private:
    QString text_;
    QString code_;
    QString detail_;
};

// A failure that is not the server's: a file that cannot be read, a value that does not convert.
class AppError : public std::runtime_error {
  public:
    explicit AppError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};
