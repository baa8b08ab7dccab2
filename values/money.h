// Money: an exact amount in ten-thousandths of a forint (the books' DECIMAL(18,4)), with the typed
// forms it is read from, the forms it is shown in, exact sums and the books' rounding.
#pragma once

#include <QString>
#include <compare>
#include <concepts>
#include <iosfwd>
#include <optional>
#include <type_traits>

class Money {
  public:
    static constexpr qint64 kUnitsPerForint = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) {
        Money m;
        m.units_ = tenThousandths;
        return m;
    }
    static constexpr Money forints(qint64 whole) { return fromUnits(whole * kUnitsPerForint); }
    constexpr qint64 units() const { return units_; }

    // A typed amount: optional sign, digits and at most one decimal comma ("12,5", ",5", "7,",
    // "-3"); no blanks, no grouping, no point. Places beyond the fourth round half away from
    // zero, as the database rounds them on storing. Nothing when the text is no amount or too
    // large to hold.
    static std::optional<Money> parse(const QString& text);
    // The same, but a point may stand for the comma and blanks around the text are ignored
    // (command-line amounts, the server's own "1234.5000").
    static std::optional<Money> parseLoose(const QString& text);

    // "1234.5", "-0.004", "0": what is bound to a statement and written to CSV.
    QString pointText() const;
    // "1234,5": decimal comma, no grouping, no trailing zeros.
    QString plainText() const;
    // "1 234,50": two decimals (half away from zero) with grouping; "-" only when not zero.
    QString money2Text() const;
    // "1 235": whole forints (half away from zero) with grouping.
    QString wholeText() const;

    // Rounded to 0..4 decimal places, half away from zero.
    Money rounded(int decimals) const;
    // Cut toward zero to 4..-6 decimal places (-3: whole thousands of forints).
    Money truncated(int decimals) const;
    // The share numerator / denominator (denominator above 0), cut toward zero to the fourth
    // place: a rate's part of a payment, a tax of a wage.
    Money part(qint64 numerator, qint64 denominator) const;

    constexpr bool isZero() const { return units_ == 0; }
    constexpr Money abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }
    // The amount as a number, only where one is asked for by name (a report's variables, a
    // workbook's cells); arithmetic with a bare number does not compile, so sums stay exact.
    double toDouble() const { return static_cast<double>(units_) / kUnitsPerForint; }

    constexpr bool operator==(const Money&) const = default;
    constexpr auto operator<=>(const Money&) const = default;

    constexpr Money operator-() const { return fromUnits(-units_); }
    constexpr Money& operator+=(Money other) {
        units_ += other.units_;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        units_ -= other.units_;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    template <std::integral I>
    friend constexpr Money operator*(Money a, I n) {
        return fromUnits(a.units_ * static_cast<qint64>(n));
    }

    template <typename T>
    requires std::is_arithmetic_v<T>
    friend Money operator+(Money, T) = delete;
    template <typename T>
    requires std::is_arithmetic_v<T>
    friend Money operator+(T, Money) = delete;
    template <typename T>
    requires std::is_arithmetic_v<T>
    friend Money operator-(Money, T) = delete;
    template <typename T>
    requires std::is_arithmetic_v<T>
    friend Money operator-(T, Money) = delete;
    template <std::floating_point F>
    friend Money operator*(Money, F) = delete;

  private:
    qint64 units_ = 0;
};

// Test failures print the amount, not its bytes.
std::ostream& operator<<(std::ostream& out, const Money& m);
