#pragma once

namespace lumo {

// How a call into SANE ended, as far as the scanning code tells the cases apart.
enum class TSaneStatus {
    Good,
    Cancelled,
    Unsupported,
    DeviceBusy,
    Invalid, // also: no device of that name
    Jammed,
    NoDocuments,
    CoverOpen,
    IoError,
    NoMemory,
    AccessDenied,
    EndOfFile,
    Other,
};

} // namespace lumo
