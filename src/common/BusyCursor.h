#pragma once

namespace lumo {

// Shows the busy cursor for its lifetime (nothing without a graphical application), so an
// error on the way out still restores the normal cursor.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool FShown = false;
};

} // namespace lumo
