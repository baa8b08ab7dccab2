// Errors raised by the data layer: a failed statement carries the server's own text.
#pragma once

#include <QString>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, const QString& code = {})
        : std::runtime_error(text.toStdString()), text_(text), code_(code) {}
    const QString& text() const { return text_; }
    // The server's error number, where known ("1049").
    const QString& code() const { return code_; }

private:
    QString text_;
    QString code_;
};

// A failure that is not the server's: a file that cannot be read, a value that does not convert.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};
