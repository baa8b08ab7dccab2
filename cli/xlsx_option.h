// The common option --xlsx FILE: the rows a command prints also go into a workbook.
#pragma once

#include <QString>
#include <QStringList>

// Takes "--xlsx FILE" or "--xlsx=FILE" out of args, before or after the command words, into
// file. Returns the usage error of a missing or empty value, empty when all is well.
QString takeXlsxOption(QStringList& args, QString& file);

// The refusal of --xlsx on a command that prints no rows.
QString xlsxWithoutRowsText();
