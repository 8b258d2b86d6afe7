#pragma once

// The numeric rules of the model: checked 16-bit integers, double-precision steps that are
// tested for faults, and the explicit roundings to single precision and to integers.
// Precision is behaviour here, so every rounding is visible at the line that does it.

#include "model/runtime_error.h"

#include <cmath>
#include <cstdint>

namespace orvane {

// 16-bit signed arithmetic, as the model's counters and side counts use: a result outside
// the range raises Overflow.
constexpr std::int16_t checked16(long value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        throw RuntimeError::overflow();
    return static_cast<std::int16_t>(value);
}
constexpr std::int16_t add16(std::int16_t a, std::int16_t b)
{
    return checked16(long{a} + b);
}
constexpr std::int16_t sub16(std::int16_t a, std::int16_t b)
{
    return checked16(long{a} - b);
}
constexpr std::int16_t mul16(std::int16_t a, std::int16_t b)
{
    return checked16(long{a} * b);
}

// A double-precision value whose every arithmetic step is tested: NaN is an invalid
// operation, infinity an overflow, and a zero divisor a division by zero.
class Real {
public:
    constexpr Real(double value) : value_(value) {} // NOLINT: implicit, so constants mix in freely
    constexpr double value() const { return value_; }

    friend Real operator+(Real a, Real b) { return checked(a.value_ + b.value_); }
    friend Real operator-(Real a, Real b) { return checked(a.value_ - b.value_); }
    friend Real operator*(Real a, Real b) { return checked(a.value_ * b.value_); }
    friend Real operator/(Real a, Real b)
    {
        if (b.value_ == 0.0)
            throw a.value_ == 0.0 ? RuntimeError::invalidOperation() : RuntimeError::divisionByZero();
        return checked(a.value_ / b.value_);
    }

    static Real checked(double value)
    {
        if (std::isnan(value))
            throw RuntimeError::invalidOperation();
        if (std::isinf(value))
            throw RuntimeError::overflow();
        return Real(value);
    }

private:
    double value_;
};

inline Real sin(Real x)
{
    return Real::checked(std::sin(x.value()));
}
inline Real cos(Real x)
{
    return Real::checked(std::cos(x.value()));
}
inline Real tan(Real x)
{
    return Real::checked(std::tan(x.value()));
}
inline Real atan(Real x)
{
    return Real::checked(std::atan(x.value()));
}
inline Real sqrt(Real x)
{
    if (x.value() < 0.0)
        throw RuntimeError::invalidOperation();
    return Real::checked(std::sqrt(x.value()));
}

// Store into a single-precision variable: round to nearest, overflow beyond the float range.
inline float toSingle(Real x)
{
    // Values from here on round to infinity rather than to the largest float.
    constexpr double limit = 0x1.ffffffp+127;
    if (std::fabs(x.value()) >= limit)
        throw RuntimeError::overflow();
    return static_cast<float>(x.value());
}

// Nearest integer with halves to even: how every real becomes an integer in the model.
inline double roundHalfEven(double v)
{
    const double lower = std::floor(v);
    const double fraction = v - lower;
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Conversion to a 32-bit integer, as pen colours are.
inline std::int32_t toLong(Real x)
{
    const double r = roundHalfEven(x.value());
    if (r < -2147483648.0 || r > 2147483647.0)
        throw RuntimeError::overflow();
    return static_cast<std::int32_t>(r);
}

// Conversion to a 16-bit integer, as the background's red level is.
inline std::int16_t toInteger(Real x)
{
    const double r = roundHalfEven(x.value());
    if (r < -32768.0 || r > 32767.0)
        throw RuntimeError::overflow();
    return static_cast<std::int16_t>(r);
}

} // namespace orvane
