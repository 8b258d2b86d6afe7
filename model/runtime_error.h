#pragma once

#include <stdexcept>
#include <string>

namespace orvane {

// The one error type of the program: what the original runtime raised (16-bit overflow,
// floating-point faults, automation failures). Handlers never trap it; the shell's error
// boundary reports it and ends the program.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string &description)
        : std::runtime_error(description), number_(number) {}

    int number() const noexcept { return number_; }

    static RuntimeError overflow() { return {6, "Overflow"}; }
    static RuntimeError divisionByZero() { return {11, "Division by zero"}; }
    static RuntimeError invalidOperation() { return {5, "Invalid floating-point operation"}; }

private:
    int number_;
};

} // namespace orvane
