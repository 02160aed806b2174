#pragma once

#include <QString>
#include <stdexcept>

namespace kumipo {

// Base of every failure the program reports to the user. The message is the
// text the standard error box shows, so it is written for the user.
class KumipoError : public std::runtime_error {
 public:
  explicit KumipoError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// A text that had to be a number or a date and is not.
class ConversionError : public KumipoError {
 public:
  using KumipoError::KumipoError;
};

// The user-facing text of any exception (UTF-8 for std::exception).
QString errorText(const std::exception& e);

}  // namespace kumipo
