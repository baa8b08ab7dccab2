// The options the program and the command-line tool share: which database, which folders.
#pragma once

#include <QString>
#include <QStringList>

struct RunOptions {
    QString configFile;  // --config: database settings file
    QString workDir;     // --workdir: settings files and report templates
    QString serverDir;   // --server-dir: the private server's folder

    // Takes the three options (as "--name value" or "--name=value") out of args, leaving the
    // rest; the folders are made absolute from the current folder. Returns an error text for an
    // option without its value, empty when all is well.
    QString take(QStringList& args);
    QString effectiveWorkDir() const;
    // The settings file to read. A relative --config names a file in the folder the program was
    // started from, as a shell user means it; failing that, one in the working folder. When
    // neither exists it is returned as given, so that the refusal names it as typed.
    QString effectiveConfigFile() const;

    QString startDir;  // the current folder when the options were taken
};
