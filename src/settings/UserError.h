// An error whose text is meant for the user: the window shows it in the application's error box
// (title "Korvane"), the command-line program on standard error. A detail may say where and
// why (the path and the system's reason) below the message itself.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace korvane {

class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    UserError(const std::string& message, std::string detail)
        : std::runtime_error(message), detail_(std::move(detail)) {}

    /// Where and why, e.g. "/home/ann/.config/korvane/KRVANE.INI: Permission denied"; may be
    /// empty.
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

/// The message of an error with its detail on a line of its own, as a box shows it.
inline std::string messageWithDetail(const std::exception& error) {
    const auto* user = dynamic_cast<const UserError*>(&error);
    return user == nullptr || user->detail().empty() ? std::string(error.what())
                                                     : error.what() + ("\n" + user->detail());
}

}  // namespace korvane
