#pragma once

namespace lumo {

// Keeps the screen from blanking and the system from sleeping while a slide show plays.
// Asking twice holds one request; releasing without a request does nothing.
class TKeepAwake {
public:
    virtual ~TKeepAwake();
    virtual void Request() = 0;
    virtual void Release() = 0;
    // Whether a request is in force (asked for and not released).
    virtual bool Requested() const = 0;
};

} // namespace lumo
