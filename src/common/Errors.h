#pragma once

#include <QString>
#include <exception>
#include <string>

namespace lumo {

// An operation that cannot continue: carries the German text shown to the user.
class ELumoError : public std::exception {
public:
    explicit ELumoError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

} // namespace lumo
