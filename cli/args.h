// Options of one command: "--name value" (repeatable), "--flag", and positional words.
#pragma once

#include "cli/cli_context.h"
#include "values/money.h"

#include <QMap>
#include <QStringList>
#include <optional>

class CommandArgs {
  public:
    // Throws UsageError for an unknown option or an option without its value.
    CommandArgs(const QStringList& args, const QStringList& valueOptions,
                const QStringList& flags = {});

    bool has(const QString& name) const { return values_.contains(name); }
    QString value(const QString& name, const QString& fallback = {}) const;
    QStringList values(const QString& name) const { return values_.value(name); }
    bool flag(const QString& name) const { return flags_.contains(name); }
    const QStringList& positional() const { return positional_; }

    // A required option; throws UsageError when missing.
    QString required(const QString& name) const;
    // A date option in the short form; throws UsageError when it is not a date.
    QString date(const QString& name, const QString& fallback = {}) const;
    // An amount with "," or "." as the separator; throws UsageError when it is not one.
    std::optional<Money> amount(const QString& name) const;
    // Any number in the same forms (not an amount: a count of years).
    std::optional<double> number(const QString& name) const;
    // Whole numbers; throws UsageError otherwise.
    QList<int> integers(const QString& name) const;
    // Throws UsageError ("Fölösleges paraméter: ...") when words stand beside the options.
    void noPositional() const;

  private:
    QMap<QString, QStringList> values_;
    QStringList flags_;
    QStringList positional_;
};
