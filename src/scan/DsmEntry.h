#pragma once

#include "scan/TwainTypes.h"

#include <functional>
#include <memory>

namespace lumo {

// The data source manager's entry: every request of the scanner connection is one triplet
// (data group, argument type, message) with its data, from the application's identity to a
// source's identity or, without one, to the manager itself. The answer is a TWAIN return
// code; the condition behind a failure is asked for with DG_CONTROL / DAT_STATUS / MSG_GET.
class TDsmEntry {
public:
    virtual ~TDsmEntry();
    virtual twain::TW_UINT16 Entry(twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination,
                                   twain::TW_UINT32 dg, twain::TW_UINT16 dat, twain::TW_UINT16 msg,
                                   twain::TW_MEMREF data) = 0;
};

// The entry in force while no manager is connected: it answers every call with 0x8001.
class TDsmFallback : public TDsmEntry {
public:
    twain::TW_UINT16 Entry(twain::TW_IDENTITY*, twain::TW_IDENTITY*, twain::TW_UINT32, twain::TW_UINT16,
                           twain::TW_UINT16, twain::TW_MEMREF) override {
        return twain::TWRC_NOTCONNECTED;
    }
};

// Connects the manager; throws ELumoError with a German message when it cannot be loaded.
using TDsmLoader = std::function<std::unique_ptr<TDsmEntry>()>;

} // namespace lumo
