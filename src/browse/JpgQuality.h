#pragma once

#include <functional>
#include <optional>

namespace lumo {

// The JPEG quality question before every JPEG the main window encodes (storing texts into
// a BMP or GIF, turning, cropping, scanning): the quality set ("Files"/"JpgQuality") is used
// as it is from 90 on; below, the user confirms it, takes 95 instead, or confirms it for the
// rest of the run. One object per main window: "Alle" holds until the next start.
class TJpgQuality {
public:
    // The quality to encode with; nothing when the user cancelled (nothing is to be encoded).
    std::optional<int> AskJpgQuality();

    // Set by the answer "Alle": no more questions in this run.
    bool CompressionDontAsk() const { return FCompressionDontAsk; }
    void SetCompressionDontAsk(bool on) { FCompressionDontAsk = on; }
    // The quality control follows when the answer "Nein" set the quality to 95.
    void SetOnQualityChanged(std::function<void(int quality)> handler) {
        FOnQualityChanged = std::move(handler);
    }

    static constexpr int kAskBelow = 90;
    static constexpr int kProposed = 95;

private:
    bool FCompressionDontAsk = false;
    std::function<void(int)> FOnQualityChanged;
};

} // namespace lumo
