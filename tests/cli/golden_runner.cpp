// Runs one CLI golden case: loads the fixture into a fresh test database, runs the command line
// against it, and compares exit status, stdout and (when given) stderr with the case file.
//
// Case file sections, each opened by a line "=== NAME":
//   command    the arguments after the program name (double quotes group words)
//   fixture    SQL statements, ";" at line ends
//   file NAME  a file written into the working folder before the run
//   exit       the expected exit status (default 0); a usage error (2) runs without a database,
//              with settings naming a server that is not there: the command must refuse its
//              options before it reaches for the books
//   stdout     the expected standard output
//   stderr     the expected standard error (not compared when absent)
// "{WORKDIR}" in expected texts stands for the run's working folder. Line ends compare as LF.
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QStringList splitCommand(const QString& line) {
    QStringList out;
    QString cur;
    bool quoted = false, any = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any) out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out << cur;
    return out;
}

QString normalise(QString s) {
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: cli_golden_runner CASE_FILE CLI_PROGRAM\n";
        return 2;
    }
    QFile caseFile(QString::fromLocal8Bit(argv[1]));
    if (!caseFile.open(QIODevice::ReadOnly)) {
        err << "cannot read " << caseFile.fileName() << '\n';
        return 2;
    }
    QMap<QString, QString> sections;
    QStringList order;
    QString current;
    QStringList lines = QString::fromUtf8(caseFile.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the file's final line break
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("=== "))) {
            current = line.mid(4).trimmed();
            sections[current];
            order << current;
            continue;
        }
        if (!current.isEmpty()) sections[current] += line + QLatin1Char('\n');
    }

    const int expectedExit =
        sections.value(QStringLiteral("exit"), QStringLiteral("0")).trimmed().toInt();
    const bool usage = expectedExit == 2;
    // A database of the case's own on the shared server, dropped at the end.
    const QFileInfo caseInfo(caseFile.fileName());
    qputenv("VZ_TEST_DATABASE",
            ("c_" + caseInfo.dir().absolutePath().section(QLatin1Char('/'), -2, -2) +
             QLatin1Char('_') + caseInfo.completeBaseName())
                .toUtf8());
    TestDatabase* db = usage ? nullptr : &TestDatabase::get();
    if (db) db->cleanTables();
    if (db && sections.contains(QStringLiteral("fixture")))
        db->load(sections.value(QStringLiteral("fixture")));

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/vzw-XXXXXX"));
    const QString workDir = work.path();
    for (const QString& name : order) {
        if (!name.startsWith(QLatin1String("file "))) continue;
        QFile f(QDir(workDir).filePath(name.mid(5).trimmed()));
        f.open(QIODevice::WriteOnly);
        f.write(sections.value(name).toUtf8());
    }
    QTemporaryDir configDir;
    QString config;
    if (db) {
        config = db->writeConfig(configDir.path());
    } else {
        config = QDir(configDir.path()).filePath(QStringLiteral("vaduzivevudo.conf"));
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("[database]\nsocket=") +
                QDir(configDir.path()).filePath(QStringLiteral("none.sock")).toUtf8() +
                "\nuser=lirabo\ndatabase=lirabo\n");
    }

    QStringList args{QStringLiteral("--config"), config, QStringLiteral("--workdir"), workDir};
    args << splitCommand(sections.value(QStringLiteral("command")).trimmed());
    QProcess p;
    p.start(QString::fromLocal8Bit(argv[2]), args);
    if (!p.waitForFinished(240000)) {
        err << "the command did not finish\n";
        p.kill();
        return 1;
    }
    // The case's database is named in the server's messages as the program's own one would be.
    const auto ownName = [&](QString text) {
        return db ? text.replace(db->database() + QLatin1Char('.'), QStringLiteral("lirabo."))
                  : text;
    };
    const QString out = ownName(normalise(QString::fromUtf8(p.readAllStandardOutput())));
    const QString errText = ownName(normalise(QString::fromUtf8(p.readAllStandardError())));
    auto expect = [&](const QString& name) {
        return normalise(sections.value(name)).replace(QLatin1String("{WORKDIR}"), workDir);
    };
    bool ok = true;
    if (p.exitCode() != expectedExit) {
        err << "exit status " << p.exitCode() << ", expected " << expectedExit << '\n';
        ok = false;
    }
    if (out != expect(QStringLiteral("stdout"))) {
        err << "stdout differs.\n--- expected\n"
            << expect(QStringLiteral("stdout")) << "--- got\n"
            << out << "---\n";
        ok = false;
    }
    if (sections.contains(QStringLiteral("stderr")) &&
        errText != expect(QStringLiteral("stderr"))) {
        err << "stderr differs.\n--- expected\n"
            << expect(QStringLiteral("stderr")) << "--- got\n"
            << errText << "---\n";
        ok = false;
    }
    if (!ok) err << "stderr of the run:\n" << errText << '\n';
    if (db && !qEnvironmentVariableIsEmpty("VZ_TEST_SERVER_DIR"))
        db->admin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db->database()));
    if (db) TestDatabase::shutdown();
    err << (ok ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
    return ok ? 0 : 1;
}
