#pragma once

#include <QString>
#include <vector>

namespace lumo {

// One SANE device as the chooser lists it.
struct TScanDevice {
    QString name;   // SANE's device name ("test:0")
    QString vendor; // "Noname"
    QString model;  // "frontend-tester"
    QString type;
    // "Noname frontend-tester": the source's product name, the picture's camera model.
    QString ProductName() const;
    // What the chooser shows: product name and device name.
    QString ChooserText() const;
};

// SANE loaded for the lifetime of the object: initialised on construction, ended on
// destruction. SANE is one per process: one object at a time, outliving the devices it opened.
class TSaneLibrary {
public:
    // Throws ELumoError "SANE konnte nicht geladen werden." when SANE cannot be initialised.
    TSaneLibrary();
    ~TSaneLibrary();
    TSaneLibrary(const TSaneLibrary&) = delete;
    TSaneLibrary& operator=(const TSaneLibrary&) = delete;

    // The devices SANE finds now (none when it cannot ask).
    std::vector<TScanDevice> Devices() const;
};

} // namespace lumo
