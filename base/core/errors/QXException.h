#pragma once

#include <exception>
#include <string>

// Root of the program's recoverable errors. The message is complete when the
// exception is thrown; whoever catches it only shows or logs what().
class QXException : public std::exception {
public:
    explicit QXException(std::string message);
    ~QXException() override;

    const char* what() const noexcept override;

protected:
    // For kinds that add to their message while it passes through callers.
    void setMessage(std::string message);

private:
    std::string m_message;
};
