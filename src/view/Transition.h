#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

namespace lumo {

// How the full screen changes from the previous picture to the next one: the old and the
// new screen mixed over a fixed time. The base is the hard cut (no time at all); the
// animated ones derive from it and mix differently.
class TTransition {
public:
    virtual ~TTransition() = default;

    // In milliseconds.
    int Duration() const { return FDuration; }
    // Mixes the old screen `source1` and the new one `source2` as they look `aTime`
    // milliseconds into the change (0 <= aTime <= Duration) into `target`. Each is aWidth x
    // aHeight 32-bit pixels (bytes blue, green, red, alpha), rows top to bottom without gaps.
    // The hard cut: the new screen.
    virtual void GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                                 int aHeight, int aTime) const;

protected:
    int FDuration = 0;
};

// The user's choice of transition (ordinals are what the setting "Transi" stores).
enum TTransi {
    tr_none,
    tr_soft,
    tr_down,
    tr_up,
    tr_outH,
    tr_outV,
    tr_out,
    tr_prog,
    tr_random,
};
inline constexpr int kTransiCount = int(tr_random) + 1;

// The stored choice: a value outside the choices is the standard sequence.
TTransi TransiFromSetting(int value);

// The standard sequence: the cross-fade between each of the others, "aus der Mitte" every
// other time.
inline constexpr std::array<TTransi, 16> kStandardSequence = {
    tr_soft, tr_out, tr_soft, tr_down, tr_soft, tr_out, tr_soft, tr_outH,
    tr_soft, tr_out, tr_soft, tr_up,   tr_soft, tr_out, tr_soft, tr_outV,
};

// The transition object of a choice that names one (tr_none .. tr_out); null for the
// standard sequence and the random pick, which only choose among the others.
std::unique_ptr<TTransition> MakeTransition(TTransi transi);

} // namespace lumo
