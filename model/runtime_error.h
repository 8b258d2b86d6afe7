#pragma once

#include <stdexcept>
#include <string>

namespace orvane {

// The one error type of the program: a numbered run-time error (16-bit overflow,
// floating-point faults, automation failures). Handlers never trap it; the shell's error
// boundary reports it, number and description, and ends the program.
class RuntimeError : public std::runtime_error {
public:
    // The numbers the error report shows.
    enum Number : int {
        kInvalidOperation = 5,
        kOverflow = 6,
        kDivisionByZero = 11,
        kInternal = 51,
        kCannotCreateObject = 429,
        kUnknownMember = 438,
        kWrongArguments = 450,
    };

    RuntimeError(Number number, const std::string &description) : std::runtime_error(description), number_(number) {}

    int number() const noexcept { return number_; }

    static RuntimeError overflow() { return {kOverflow, "Overflow"}; }
    static RuntimeError divisionByZero() { return {kDivisionByZero, "Division by zero"}; }
    static RuntimeError invalidOperation() { return {kInvalidOperation, "Invalid floating-point operation"}; }
    // Any other failure that reaches the error boundary, described as it was raised.
    static RuntimeError internal(const std::string &description) { return {kInternal, description}; }
    // An automation object that could not be created, and why.
    static RuntimeError cannotCreateObject(const std::string &description)
    {
        return {kCannotCreateObject, description};
    }
    static RuntimeError unknownMember(const std::string &member)
    {
        return {kUnknownMember, "Object doesn't support this property or method: " + member};
    }
    static RuntimeError wrongArguments(const std::string &member)
    {
        return {kWrongArguments, "Wrong number of arguments or invalid property assignment: " + member};
    }

private:
    int number_;
};

} // namespace orvane
